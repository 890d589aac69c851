#include "core/rules/Chaves.h"

#include "core/rules/Documentos.h"

namespace kvo {

namespace {
QString coluna(const QString& alias, const char* nome) {
    return alias.isEmpty() ? QString::fromLatin1(nome) : alias + QLatin1Char('.') + QLatin1String(nome);
}
}  // namespace

QString ChaveContribuinte::filtro(const QString& a) {
    return coluna(a, "nuCNPJCPFBase") + QStringLiteral(" = ? AND ") + coluna(a, "nuCNPJCPFFilial") +
           QStringLiteral(" = ? AND ") + coluna(a, "nuCNPJCPFDigito") + QStringLiteral(" = ? AND ") +
           coluna(a, "nuINMBase") + QStringLiteral(" = ? AND ") + coluna(a, "nuINMFilial") + QStringLiteral(" = ?");
}

Params ChaveContribuinte::valores() const {
    return {nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial};
}

NamedParams ChaveContribuinte::parametros() const {
    return {{QStringLiteral("pnuCNPJCPFBase"), nuCNPJCPFBase},
            {QStringLiteral("pnuCNPJCPFFilial"), nuCNPJCPFFilial},
            {QStringLiteral("pnuCNPJCPFDigito"), nuCNPJCPFDigito},
            {QStringLiteral("pnuINMBase"), nuINMBase},
            {QStringLiteral("pnuINMFilial"), nuINMFilial}};
}

QString Competencia::texto() const {
    return PreencherZeros(mmRef, 2) + QLatin1Char('/') + PreencherZeros(aaRef, 4);
}

QString ChaveDeclaracao::filtro(const QString& a) {
    return coluna(a, "aaRef") + QStringLiteral(" = ? AND ") + coluna(a, "mmRef") + QStringLiteral(" = ? AND ") +
           ChaveContribuinte::filtro(a);
}

Params ChaveDeclaracao::valores() const {
    return Params{competencia.aaRef, competencia.mmRef} + contribuinte.valores();
}

NamedParams ChaveDeclaracao::parametros() const {
    NamedParams p = contribuinte.parametros();
    p.insert(QStringLiteral("pAARef"), competencia.aaRef);
    p.insert(QStringLiteral("pMMRef"), competencia.mmRef);
    return p;
}

QString ChaveServicoDeclarado::filtro(const QString& a) {
    return coluna(a, "sqServico") + QStringLiteral(" = ? AND ") + ChaveDeclaracao::filtro(a);
}

Params ChaveServicoDeclarado::valores() const { return Params{sqServico} + declaracao.valores(); }

NamedParams ChaveServicoDeclarado::parametros() const {
    NamedParams p = declaracao.parametros();
    p.insert(QStringLiteral("pnuServico"), sqServico);
    return p;
}

}  // namespace kvo
