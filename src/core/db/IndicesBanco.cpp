#include "core/db/IndicesBanco.h"

#include "core/db/BancoDados.h"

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
}

void garantirIndicesSemFalha() noexcept {
    try {
        garantirIndices();
    } catch (...) {
    }
}

}  // namespace kvo
