/*
 * Holds what the document grid row writers share. GravacaoLinhaArea points the editor's `gravando`
 * pointer at the row only while it lives, and runs the editor's validation before the store. The
 * recusar helpers show a message and always answer nothing, so a writer can return their result as
 * its own.
 */
#include "declaration/ui/GravacaoLinhaArea.h"

#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "declaration/TotaisMes.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "documents/GravacaoDocumento.h"
#include "platform/Messages.h"

namespace kvo {

QVector<QVariant> valoresParaRegras(const LinhaGrade* gravando, const GradeDesvinculada* grade) {
    // The row being stored wins; otherwise the grid's current values are read column by column,
    // and with no grid the vector is empty.
    if (gravando) return gravando->valores;
    QVector<QVariant> valores;
    if (grade)
        for (int c = 0; c < grade->columnCount(); ++c) valores << grade->valor(c);
    return valores;
}

GravacaoLinhaArea::GravacaoLinhaArea(const LinhaGrade*& gravando, const LinhaGrade& linha) : m_gravando(gravando) {
    // The referenced pointer is the editor's own, so its rules read this row until the destructor
    // clears it.
    m_gravando = &linha;
}

// Cleared here, so the rules go back to the grid's row when the store ends, also when it ends by
// an exception.
GravacaoLinhaArea::~GravacaoLinhaArea() { m_gravando = nullptr; }

std::optional<qint64> GravacaoLinhaArea::gravar(frmDecDeclaracao& editor, const QString& documento,
                                                const std::function<std::optional<qint64>(Database&)>& gravar) {
    try {
        // When validation fails nothing answers and the database is never touched.
        if (!editor.ValidarArea()) return std::nullopt;
        Database& db = banco();
        // The caller's store runs inside gravarDentroDoMes with the same Database it is handed.
        return gravarDentroDoMes(db, editor.chaveDeclaracao(), documento, [&] { return gravar(db); });
    } catch (const DbError& e) {
        // A database error is shown and becomes "nothing stored", so the grid keeps the row as
        // typed.
        ExibirErrosBanco(e.errors());
        return std::nullopt;
    }
}

std::optional<qint64> recusarValorForaDaColuna() {
    msgBox(mensagemValorForaDaColuna(), Icone::Exclamacao);
    return std::nullopt;
}

std::optional<qint64> recusarValor(const QString& mensagem) {
    msgBox(mensagem, Icone::Exclamacao);
    return std::nullopt;
}

std::optional<qint64> recusarDuplicada(bool inserir) {
    msgBox(mensagemDuplicada(inserir), Icone::Exclamacao);
    return std::nullopt;
}

}  // namespace kvo
