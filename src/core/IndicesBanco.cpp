#include "core/IndicesBanco.h"

#include "core/BancoDados.h"

namespace kvo {

void garantirIndices() {
    // The document tables are read by declaration (totals, checks, files,
    // reports) and their rows are deleted by declaration; without an index
    // every such read scans the whole table of every taxpayer and month.
    static const char* const tabelas[] = {"NotaFiscalEmitida", "NotaFiscalRecebida", "CupomEmitido",
                                          "NotaServicoSubEmpreitado", "NotaFiscalMaterial"};
    for (const char* t : tabelas) {
        const QString tabela = QString::fromLatin1(t);
        if (!banco().tableExists(tabela)) continue;
        banco().executeScript(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Declaracao ON %1 "
                                             "(nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                                             "nuINMBase, nuINMFilial)")
                                  .arg(tabela));
        // The per-service totals of a construction or publicity firm read
        // one declared service at a time.
        if (banco().columnExists(tabela, QStringLiteral("sqServico")))
            banco().executeScript(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Servico ON %1 "
                                                 "(sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                                 "aaRef, mmRef, nuINMBase, nuINMFilial)")
                                      .arg(tabela));
    }
    garantirIndicesOrdemGrades();
}

void garantirIndicesOrdemGrades() {
    // The document grids read a declaration's rows in display order, and the
    // duplicate test of a stored row looks up its date and number: with the
    // declaration, date and number in one index both need no sort and no scan.
    struct Ordem { const char* tabela; const char* data; const char* numero; };
    static const Ordem grades[] = {{"NotaFiscalEmitida", "dtEmissaoNFiscalEmit", "nuNotaFiscalEmit"},
                                   {"NotaFiscalRecebida", "dtEmissaoNFiscalRec", "nuNotaFiscalRec"}};
    for (const Ordem& g : grades) {
        const QString tabela = QString::fromLatin1(g.tabela);
        if (!banco().tableExists(tabela)) continue;
        banco().executeScript(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_Ordem ON %1 "
                                             "(nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                                             "nuINMBase, nuINMFilial, %2, %3)")
                                  .arg(tabela, QString::fromLatin1(g.data), QString::fromLatin1(g.numero)));
    }
}

void garantirIndicesSemFalha() noexcept {
    try {
        garantirIndices();
    } catch (...) {
    }
}

}  // namespace kvo
