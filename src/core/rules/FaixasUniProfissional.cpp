#include "core/rules/FaixasUniProfissional.h"

#include "platform/Money.h"

namespace kvo::faixas_uniprofissional {

namespace {
// Values compared as the three-decimal texts the check was made on.
qint64 milesimos(double valor) { return arredondarEmUnidades(valor, 3); }
}  // namespace

bool issDeUmaFaixa(Database& db, int ano, double profissionais, double iss) {
    const double porProfissional = iss / profissionais;
    const Recordset faixas =
        db.query(QStringLiteral("SELECT vlISSUniProfissional FROM ISSUniProfissional WHERE aaRef = ?"), {ano});
    for (int i = 0; i < faixas.recordCount(); ++i) {
        const QVariant v = faixas.value(i, QStringLiteral("vlISSUniProfissional"));
        if (!v.isNull() && milesimos(v.toDouble()) == milesimos(porProfissional)) return true;
    }
    return false;
}

}  // namespace kvo::faixas_uniprofissional
