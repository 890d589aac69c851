#include "TabelasCNAE.h"

namespace kvo::test {

void esvaziarTabelasCNAE(Database& db) {
    // The model database carries the shipped tree; every test starts from an
    // empty one.
    for (const char* t : {"CNAE", "AtividadeNivel3", "AtividadeNivel2", "AtividadeNivel1", "ClasseAtividade"})
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

QList<int> contarTabelasCNAE(Database& db) {
    QList<int> n;
    for (const char* t : {"ClasseAtividade", "AtividadeNivel1", "AtividadeNivel2", "AtividadeNivel3", "CNAE"})
        n << db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)).toInt();
    return n;
}

}  // namespace kvo::test
