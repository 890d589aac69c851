#include "core/db/IndicesBanco.h"

#include "core/db/BancoDados.h"
#include "platform/WaitCursor.h"

#include <QStringList>

namespace kvo {

namespace {

// Creates the index, or builds it again when one of an earlier version by the
// same name has other columns; an index already as asked is left alone.
void garantirIndice(const QString& nome, const QString& tabela, const QStringList& colunas) {
    const QString criacao =
        QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(nome, tabela, colunas.join(QStringLiteral(", ")));
    const QVariant atual =
        banco().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"), {nome});
    if (atual.toString() == criacao) return;
    // Building an index over a large file takes a while, once.
    WaitCursor espera;
    Transaction t(banco());
    banco().execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(nome));
    banco().execute(criacao);
    t.commit();
}

// The per-service totals of a construction or publicity firm read one
// declared service at a time, and a declaration's services are recomputed
// one after the other. A service's documents are spread over every page of
// its declaration's rows, so an index that only finds them makes each
// service read all those pages again. Each index below is by declared
// service and also carries the columns the per-service queries read, so a
// service reads only its own stretch of the index and all services together
// cost about one pass over the declaration's documents. It replaces the
// earlier index by service alone, of which it is an extension.
void garantirIndicesServico() {
    struct Indice { const char* tabela; const char* colunas; };
    static const Indice indices[] = {
        {"NotaFiscalEmitida", "stSituacaoNotaFiscal, pcAliquotaISS, vlServicoNFiscalEmit, vlISSNFiscalEmit"},
        {"CupomEmitido", "flEstimativaCupomFiscal, pcAliquotaISS, vlBaseCalculoISSCupom"},
        {"NotaServicoSubEmpreitado", "flISSRetidoNFSubEmp, vlServicoSubEmp, vlServicoAplicado"},
        {"NotaFiscalMaterial", "vlMaterial, vlMaterialAplicado"},
    };
    for (const Indice& i : indices) {
        const QString tabela = QString::fromLatin1(i.tabela);
        if (!banco().tableExists(tabela)) continue;
        // Columns an older structure does not have yet leave the index for
        // the start after the upgrade that adds them.
        const QStringList colunas = QString::fromLatin1(i.colunas).split(QStringLiteral(", "));
        bool completa = banco().columnExists(tabela, QStringLiteral("sqServico"));
        for (const QString& c : colunas) completa = completa && banco().columnExists(tabela, c);
        if (!completa) continue;
        banco().executeScript(QStringLiteral("DROP INDEX IF EXISTS IX_%1_Servico; "
                                             "CREATE INDEX IF NOT EXISTS IX_%1_ServicoValores ON %1 "
                                             "(sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                             "aaRef, mmRef, nuINMBase, nuINMFilial, %2)")
                                  .arg(tabela, QString::fromLatin1(i.colunas)));
    }
}

// The pending-items check finds a declaration and its rows by year, month
// and registry number only; the indexes above lead with the CNPJ and cannot
// serve it. The coupons also carry the machine and Z counter an invoice
// issued against a coupon is matched by, and what the check reads of a
// coupon (rate, number range, service), so neither its pass over the coupons
// nor an invoice's match visits the table out of its order. An index of an
// earlier version without those columns is built again.
void garantirIndicesCompetencia() {
    struct Indice { const char* tabela; const char* colunas; };
    static const Indice indices[] = {
        {"Declaracao", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"NotaFiscalEmitida", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"NotaFiscalRecebida", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"NotaServicoSubEmpreitado", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"NotaFiscalMaterial", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"CupomEmitido", "nuINMBase, nuINMFilial, aaRef, mmRef, nuMaquina, nuContadorZ, pcAliquotaISS, nuInicial, "
                         "nuFinal, sqServico"},
        {"MovimentoEconomico", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"DeclaracaoServicoPrestado", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"ProfissionaisHabilitados", "nuINMBase, nuINMFilial, aaRef, mmRef"},
        {"Contribuinte", "nuINMBase, nuINMFilial"},
        {"AtividadeEconomicaContribuinte", "nuINMBase, nuINMFilial"},
    };
    for (const Indice& i : indices) {
        const QString tabela = QString::fromLatin1(i.tabela);
        if (!banco().tableExists(tabela)) continue;
        const QStringList colunas = QString::fromLatin1(i.colunas).split(QStringLiteral(", "));
        bool completa = true;
        for (const QString& c : colunas) completa = completa && banco().columnExists(tabela, c);
        if (!completa) continue;
        garantirIndice(QStringLiteral("IX_%1_Competencia").arg(tabela), tabela, colunas);
    }
}

}  // namespace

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
    }
    garantirIndicesServico();
    garantirIndicesOrdemGrades();
    garantirIndicesCompetencia();
}

void garantirIndicesOrdemGrades() {
    // The document grids read a declaration's rows in display order, and the
    // duplicate test of a stored row looks up its date and number: with the
    // declaration, date and number in one index both need no sort and no scan.
    // The index also carries the columns the declaration's sums read (totals,
    // summaries, the totals line, the rate and activity tests), so those read
    // the declaration's stretch of this index and never visit the table, whose
    // rows the display order would otherwise reach in no order at all.
    struct Ordem { const char* tabela; const char* data; const char* numero; const char* id; const char* valores; };
    static const Ordem grades[] = {
        {"NotaFiscalEmitida", "dtEmissaoNFiscalEmit", "nuNotaFiscalEmit", "sqNotaFiscalEmit",
         "stSituacaoNotaFiscal, vlServicoNFiscalEmit, vlISSNFiscalEmit, pcAliquotaISS, cdAtividade"},
        {"NotaFiscalRecebida", "dtEmissaoNFiscalRec", "nuNotaFiscalRec", "sqNotaFiscalRec",
         "flISSRetidoNFiscalRec, vlServicoNFiscalRec, vlISSRetidoNFiscalRec"}};
    for (const Ordem& g : grades) {
        const QString tabela = QString::fromLatin1(g.tabela);
        if (!banco().tableExists(tabela)) continue;
        // The id after the number keeps rows of equal date and number in
        // the grid's order, ahead of the value columns.
        QStringList colunas{QStringLiteral("nuCNPJCPFBase"), QStringLiteral("nuCNPJCPFFilial"),
                            QStringLiteral("nuCNPJCPFDigito"), QStringLiteral("aaRef"), QStringLiteral("mmRef"),
                            QStringLiteral("nuINMBase"), QStringLiteral("nuINMFilial"), QString::fromLatin1(g.data),
                            QString::fromLatin1(g.numero), QString::fromLatin1(g.id)};
        // Value columns an older structure does not have yet join the index
        // at the start after the upgrade that adds them.
        for (const QString& c : QString::fromLatin1(g.valores).split(QStringLiteral(", ")))
            if (banco().columnExists(tabela, c)) colunas << c;
        garantirIndice(QStringLiteral("IX_%1_Ordem").arg(tabela), tabela, colunas);
    }
}

void garantirIndicesSemFalha() noexcept {
    try {
        garantirIndices();
    } catch (...) {
    }
}

}  // namespace kvo
