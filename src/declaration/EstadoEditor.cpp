/*
 * Derives the taxpayer key, the service types and the edit context from the editor state's open
 * rows, falling back to empty or default values when a row is missing.
 */
#include "declaration/EstadoEditor.h"

namespace kvo {

namespace {
QString textoAtual(const Recordset& rs, const char* coluna) {
    // No current row (empty, before the first or after the last) reads as empty text.
    if (rs.isEmpty() || rs.bof() || rs.eof()) return {};
    return rs.value(QString::fromLatin1(coluna)).toString().trimmed();
}
}  // namespace

ChaveContribuinte EstadoEditor::chaveContribuinte() const {
    if (rsContribuinte.isEmpty()) return {};
    const Recordset& r = rsContribuinte;
    // Reads the current row's columns; unlike textoAtual it does not check the cursor position.
    return {r.value(QStringLiteral("nuCNPJCPFBase")).toLongLong(), r.value(QStringLiteral("nuCNPJCPFFilial")).toInt(),
            r.value(QStringLiteral("nuCNPJCPFDigito")).toInt(), r.value(QStringLiteral("nuINMBase")).toLongLong(),
            r.value(QStringLiteral("nuINMFilial")).toInt()};
}

QString EstadoEditor::tipoDeclaracao() const {
    const QString tipo = textoAtual(rsDeclaracao, "stTipoServicoPrestado");
    return tipo.isEmpty() ? tipoContribuinte() : tipo;
}

QString EstadoEditor::tipoContribuinte() const { return textoAtual(rsContribuinte, "stTipoServicoPrestado"); }

Contexto EstadoEditor::contexto() const { return contextoPeloNome(ContextoEdicao).value_or(Contexto::Inicial); }

}  // namespace kvo
