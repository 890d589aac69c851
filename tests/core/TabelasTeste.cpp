/*
 * Inserts a taxpayer and its month's declaration from one key; INSERT OR IGNORE makes a repeat
 * call for a key already present add nothing.
 */
#include "TabelasTeste.h"

namespace kvo::test {

namespace {
}  // namespace

void inserirDeclaracao(Database& db, const ChaveDeclaracao& c) {
    const ChaveContribuinte& k = c.contribuinte;
    // The taxpayer goes in first under the fixed name 'Teste'; a later month of the same taxpayer
    // reuses this row.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                              "nuINMBase, nuINMFilial, dsRazaoSocial) VALUES (?, ?, ?, ?, ?, 'Teste')"),
               {k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial});
    // The declaration row keys on the same five taxpayer fields plus the reference year and month.
    db.execute(QStringLiteral("INSERT OR IGNORE INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                              "nuINMBase, nuINMFilial, aaRef, mmRef) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial,
                c.competencia.aaRef, c.competencia.mmRef});
}

}  // namespace kvo::test
