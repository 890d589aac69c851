// The publicity consolidated report: per service the block of kind "OP"
// (invoices, coupons, movement) or "PP" (invoices and the production and
// placement costs), and its summary.

#include "core/rules/CodigoMunicipio.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "platform/Money.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/consolidado/QuadroConsolidado.h"
#include "reports/consolidado/RelatorioConsolidado.h"

namespace kvo {

namespace {

// Sums of one service, at full precision; rounded only when written.
struct SomasPublicidade {
    // Revenue of the service. In the OP kind it counts invoices in the own, withheld or
    // immune/exempt situations, every coupon base and each movement row's month value. In the PP
    // kind it counts every listed invoice. It feeds both the section totals and the summary.
    double receita = 0;
    // Values of withheld invoices, plus each OP movement row's revenue subject to withholding. The
    // summaries subtract it from revenue for the base they show.
    double faturadoRetido = 0;
    // In the OP kind this is value times rate over 100 for each withheld invoice and movement row.
    // In the PP kind it is the stored ISS column of each withheld invoice.
    double issRetido = 0;
    // Left at zero in the PP kind, which derives its own ISS from the totals instead of adding it
    // up row by row.
    double issProprio = 0;  // kind "OP"
    // Filled by q.notasSubEmpreitadas through the reference passed in producaoLista. It keeps its
    // reset value when the production section is off or the kind is OP.
    QuadroConsolidado::SomasSubEmpreitadas producao;
};

// One instance serves every service row of the report: servico resets the sums and picks the
// layout each time. It keeps references to the board and the section flags, so both must outlive
// it, as they do inside ComporRelatorioConsolidadoPublicidade.
class RelatorioPublicidade {
public:
    RelatorioPublicidade(QuadroConsolidado& q, const SecoesConsolidado& s) : q(q), s(s) {}

    void servico(const Recordset& sp) {
        // The row lambdas below only add to m. Without this reset, each service would carry the
        // previous service's sums.
        m = SomasPublicidade{};
        // Only the PP summary uses this service-level rate; the OP layout takes each row's own
        // pcAliquotaISS.
        aliquota = sp.number(QStringLiteral("pcAliquotaISS"));
        // Any other type, an empty one included, gets the PP layout.
        if (sp.text(QStringLiteral("stTipoServico")) == TipoServicoDeclarado::OutrosPublicidade) leiauteOP(sp);
        else leiautePP(sp);
    }

private:
    using Q = QuadroConsolidado;

    void leiauteOP(const Recordset& sp) {
        q.blocoOutrosServicos(sp);
        if (s.notasEmitidas) {
            // Returns how many invoices were listed and calls the lambda once per row, which is
            // where the sums grow.
            const int n = q.notasEmitidas(
                QStringLiteral("<+1200|<+2000|>+600|>+900|>+950|>+1250|<+1000|>+850|>+950|>+1690"), true, false,
                [&](const RowView& r) {
                    const QString st = r.text(QStringLiteral("stSituacaoNotaFiscal"));
                    const double v = Q::valor(r, QStringLiteral("vlServicoNFiscalEmit"));
                    // ISS is computed from the row, not read from the stored ISS column: a 1000.00
                    // invoice at a rate of 5 gives 50.00.
                    const double iss = v * Q::valor(r, QStringLiteral("pcAliquotaISS")) / 100;
                    // Cancelled, lost and any other situations are still listed but add nothing to
                    // revenue.
                    if (codigoEm(st, {SituacaoNota::Proprio, SituacaoNota::Retido, SituacaoNota::ImuneIsento}))
                        m.receita += v;
                    // A withheld invoice counts both in revenue (above) and in the withheld
                    // figures. Only the own situation feeds issProprio.
                    if (st == SituacaoNota::Retido) {
                        m.faturadoRetido += v;
                        m.issRetido += iss;
                    }
                    if (st == SituacaoNota::Proprio) m.issProprio += iss;
                });
            // The totals table appears only when at least one invoice was listed; the sums reach
            // the summary either way.
            if (n > 0)
                q.totais({{QStringLiteral("Qtd. Notas:"), QString::number(n)},
                          {QStringLiteral("Receita de Serviços: "), Q::dinheiro(m.receita)},
                          {QStringLiteral("Faturado com ISS Retido por terceiros:"), Q::dinheiro(m.faturadoRetido)},
                          {QStringLiteral("ISS Retido por terceiros:"), Q::dinheiro(m.issRetido)}});
        }
        if (s.cupomFiscal) {
            const int n = q.cuponsFiscais(QStringLiteral("<+1300|<+1700|>+1500|>+1700|>+1800|>+1700|>+1540"),
                                          [&](const RowView& r) {
                                              // A coupon reading's base counts wholly as revenue,
                                              // and as own ISS at the reading's rate; none of it
                                              // is withheld.
                                              const double base = Q::valor(r, QStringLiteral("vlBaseCalculoISSCupom"));
                                              m.receita += base;
                                              m.issProprio += base * Q::valor(r, QStringLiteral("pcAliquotaISS")) / 100;
                                          });
            if (n > 0) q.totais({{QStringLiteral("Qtd. Redução Z:"), QString::number(n)}});
        }
        // For each movement row, revenue comes from the month value, the withheld figures from the
        // revenue subject to withholding, and own ISS from the taxable revenue. Example: 10000
        // month, 2000 subject to withholding and 8000 taxable at 5 give revenue +10000, withheld
        // +2000, withheld ISS +100 and own ISS +400. The summary's base then shows 10000 − 2000 =
        // 8000.
        if (s.movEconomica)
            q.movimentoEconomico(QStringLiteral(">+2300|>+2000|>+2500|>+2500|2040 "), [&](const RowView& r) {
                const double pc = Q::valor(r, QStringLiteral("pcAliquotaISS"));
                const double retencao = Q::valor(r, QStringLiteral("vlReceitaSujeitoRetencao"));
                m.receita += Q::valor(r, QStringLiteral("vlMesAtual"));
                m.faturadoRetido += retencao;
                m.issRetido += retencao * pc / 100;
                m.issProprio += Q::valor(r, QStringLiteral("vlReceitaTributavel")) * pc / 100;
            });
        // The own ISS of this kind is shown as computed: the withheld ISS is
        // not taken from it, and it is never clamped.
        q.resumo(QStringLiteral("3500|1500|6340"),
                 {{QStringLiteral("Receita Total do Serviço:"), Q::dinheiro(m.receita)},
                  {QStringLiteral("Faturado com ISS Retido por terceiros:"), Q::dinheiro(m.faturadoRetido)},
                  {QStringLiteral("Base de Cálculo do ISS Próprio:"), Q::dinheiro(m.receita - m.faturadoRetido)},
                  {QStringLiteral("ISS Próprio Devido:"), Q::dinheiro(m.issProprio)},
                  {QString(), QString()}});
    }

    void leiautePP(const Recordset& sp) {
        // The PP header block takes its lines from the service row. The client's document is
        // assembled from its base, branch and check-digit columns.
        q.bloco(QStringLiteral("10000=|1340="),
                {{QStringLiteral("Serviço: ") + sp.text(QStringLiteral("dsServico"))},
                 {QStringLiteral("Início: ") + Q::data(sp.value(QStringLiteral("dtInicio"))) +
                  QStringLiteral("   Fim: ") + Q::data(sp.value(QStringLiteral("dtFinal")))},
                 {QStringLiteral("Tipo de Serviço: Publicidade e Propaganda")},
                 {QStringLiteral("Nome/Razão Social do Cliente: ") + sp.text(QStringLiteral("nmRazaoSocialCliente"))},
                 {QStringLiteral("CPF do Cliente: ") + Q::documento(sp.value(QStringLiteral("nuCNPJCPFBaseCliente")),
                                                                     sp.value(QStringLiteral("nuCNPJCPFFilialCliente")),
                                                                     sp.value(QStringLiteral("nuCNPJCPFDigitoCliente")))}},
                BordaTabela::SuperiorInferior);
        if (s.notasEmitidas) {
            // Every invoice counts in the revenue of this kind, whatever its
            // situation (cancelled and lost ones too).
            const int n = q.notasEmitidas(
                QStringLiteral("<+1050|<+1800|>+850|>+850|>+950|>+1150|<+1000|>+950|>+1050|>+1690"), true, true,
                [&](const RowView& r) {
                    // Here the withheld ISS is the invoice's stored ISS value, not a rate
                    // computation as in the OP kind.
                    const double v = Q::valor(r, QStringLiteral("vlServicoNFiscalEmit"));
                    m.receita += v;
                    if (r.text(QStringLiteral("stSituacaoNotaFiscal")) == SituacaoNota::Retido) {
                        m.faturadoRetido += v;
                        m.issRetido += Q::valor(r, QStringLiteral("vlISSNFiscalEmit"));
                    }
                });
            // As in the OP kind, the totals table needs at least one listed invoice, while the
            // sums always reach the summary.
            if (n > 0)
                q.totais({{QStringLiteral("Quantidade de Notas:"), QString::number(n)},
                          {QStringLiteral("Receita de Serviços:"), Q::dinheiro(m.receita)},
                          {QStringLiteral("Faturado com ISS Retido por terceiros:"), Q::dinheiro(m.faturadoRetido)},
                          {QStringLiteral("ISS Retido por terceiros:"), Q::dinheiro(m.issRetido)}});
        }
        // Must run before the summary, because it fills m.producao. With the section off, the
        // deductions stay zero.
        if (s.producao) producaoLista();

        // Pushes the document's vertical position 100 further down before the summary, a gap the
        // OP layout does not add.
        q.doc().definirPosicaoY(q.doc().posicaoY() + 100);
        // Own ISS is (revenue − deductions) × service rate / 100 − withheld ISS. Example: revenue
        // 10000, deductions 3000, rate 5 and withheld ISS 100 give 7000 × 5 / 100 − 100 = 250. The
        // result can be below zero before Q::limitado writes it. The base line below also takes
        // faturadoRetido out of revenue; this formula does not.
        const double issProprio = (m.receita - m.producao.total) * aliquota / 100 - m.issRetido;
        q.resumo(QStringLiteral("3500|1500|6340"),
                 {{QStringLiteral("Receita Total do Serviço:"), Q::dinheiro(m.receita)},
                  {QStringLiteral("Faturado com ISS Retido por terceiros:"), Q::dinheiro(m.faturadoRetido)},
                  {QStringLiteral("Deduções com Produção e Veiculação: "), Q::dinheiro(m.producao.total)},
                  {QStringLiteral("Base de Cálculo ISS Próprio:"),
                   Q::dinheiro(m.receita - m.faturadoRetido - m.producao.total)},
                  {QStringLiteral("ISS Próprio Devido:"), Q::limitado(issProprio)}});
    }

    // Lists the production and placement invoices under their title with the given layout and
    // captions. QuadroConsolidado sums the rows into m.producao (vlServicoSubEmp among them) and
    // returns the row count. The lambda supplies each row's trailing cells.
    void producaoLista() {
        const int n = q.notasSubEmpreitadas(
            QStringLiteral("NOTAS FISCAIS DE DEDUÇÕES DE PRODUÇÃO E VEICULAÇÃO"),
            QStringLiteral("<+1050|<+1050|<+1680|>+550|>+550|>+740|<+1100|>+1100|>+970|>+1600|<+1000"),
            QStringLiteral("Emissão|Retenção|Espécie de Documento|Série|Sub-Série|Número|Valor do Serviço(R$)|"
                           "Alíquota(%)|Valor ISS Retido(R$)|CNPJ/CPF|Município"),
            QStringLiteral("vlServicoSubEmp"), m.producao,
            [](const RowView& r) {
                // The four trailing cells, in caption order, are rate, withheld ISS, provider
                // document and municipality. The municipality is named only when
                // flMunicipioPrestador equals CodigoMunicipio::Orvalina and reads Outro otherwise.
                return QStringList{Q::dinheiro(r.value(QStringLiteral("pcAliquotaISS"))),
                                   Q::dinheiro(r.value(QStringLiteral("vlIssRetidoSubEmp"))),
                                   Q::documento(r.value(QStringLiteral("nuCNPJCPFBaseSubEmp")),
                                                r.value(QStringLiteral("nuCNPJCPFFilialSubEmp")),
                                                r.value(QStringLiteral("nuCNPJCPFDigitoSubEmp"))),
                                   r.text(QStringLiteral("flMunicipioPrestador")) == CodigoMunicipio::Orvalina
                                       ? QStringLiteral("Orvalina")
                                       : QStringLiteral("Outro")};
            },
            true);
        // With no production invoice there is no totals table, and m.producao keeps whatever
        // notasSubEmpreitadas left in it.
        if (n == 0) return;
        q.totais({{QStringLiteral("Quantidade de Notas:"), QString::number(n)},
                  {QStringLiteral("Deduções com Produção e Veiculação: "), Q::dinheiro(m.producao.total)},
                  {QStringLiteral("Base de Cálculo do ISS Retido: "), Q::dinheiro(m.producao.baseRetida)},
                  {QStringLiteral("ISS Retido: "), Q::limitado(m.producao.issRetido)}});
    }

    // The board that writes every block; it belongs to the caller.
    QuadroConsolidado& q;
    const SecoesConsolidado& s;
    // Running sums of the current service, reset by servico.
    SomasPublicidade m;
    // Service rate set by servico and read only by leiautePP.
    double aliquota = 0;
};

}  // namespace

// Runs quadro.compor over the service rows, which hands each row to rel.servico, and returns true
// once that completes.
bool ComporRelatorioConsolidadoPublicidade(ComposicaoRelatorio& relatorio, Database& db, Recordset& servicos,
                                           const SecoesConsolidado& secoes, int mmRef, int aaRef) {
    QuadroConsolidado quadro(relatorio, db, mmRef, aaRef);
    RelatorioPublicidade rel(quadro, secoes);
    quadro.compor(kRelConsolidadoPublicidade, servicos, [&](const Recordset& sp) { rel.servico(sp); });
    return true;
}

}  // namespace kvo
