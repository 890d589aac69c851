// The construction consolidated report: per service the block of layout
// "OC" (invoices, coupons, movement) or the general one (invoices,
// materials, subcontracts), and the summary of the service's kind.

#include "core/rules/Documentos.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "platform/Money.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/consolidado/QuadroConsolidado.h"
#include "reports/consolidado/RelatorioConsolidado.h"

#include <cmath>

namespace kvo {

namespace {

// Sums of one service, at full precision; rounded only when written.
struct SomasCCivil {
    double receitaNotas = 0;      // invoices "P" and "R"
    double receitaIsenta = 0;     // invoices "I"
    double faturadoRetido = 0;    // invoices "R" (and, for "OC", the movement's withheld revenue)
    double issRetido = 0;
    // Filled only by the "OC" layout: each own invoice's amount, each coupon's base and the
    // movement's taxable revenue, each times its row's rate over 100.
    double issProprioCalculado = 0;  // kind "OC"
    double baseCupom = 0;
    double materiais = 0;
    QuadroConsolidado::SomasSubEmpreitadas subEmpreitadas;
    // Not a row sum: saldoAnterior() sets it once per service, and the general summary subtracts
    // it from the base.
    double saldoAnterior = 0;
};

// The report's own line of each kind with works ("OC" has a block of its own).
constexpr ItemCodigo kTiposServico[] = {
    {TipoServicoDeclarado::ConstrucaoOrvalina, "Tipo de Serviço: Construção Civil e Reforma em Orvalina"},
    {TipoServicoDeclarado::ConstrucaoOutrosMunicipios,
     "Tipo de Serviço: Construção Civil e Reforma fora de Orvalina"},
    {TipoServicoDeclarado::Concretagem, "Tipo de Serviço: Concretagem"},
    {TipoServicoDeclarado::ExecucaoAdministracao,
     "Tipo de Serviço: Execução por Administração de Construção Civil ou Assemelhada"},
    {TipoServicoDeclarado::OutrosConstrucao, "Tipo de Serviço: Outros Serviços de Construção Civil"},
};

// The caption drawn beside the ISS rate in the general block's fourth row, looked up by the
// service's kind.
QString textoTipoServico(const QString& tipo) { return legendaDe(kTiposServico, tipo); }

// The deduction balance carried into the month: the balance of the service's
// latest earlier month plus the initial balance of this month, each taken
// without its sign. The service number alone identifies the chain of months.
double saldoAnterior(Database& db, const QVariant& sq, int mm, int aa) {
    // Year and month folded into one ordered number, so the earlier month is found across years:
    // year 5 month 12 gives 512, which is below 601 for month 1 of year 6.
    const int competencia = aa * 100 + mm;
    // The subquery takes the largest folded month below this one for the same service; when there
    // is none, the result is empty.
    Recordset anterior = db.query(
        QStringLiteral("SELECT vlSaldoDeducao FROM DeclaracaoServicoPrestado WHERE sqServico = ?"
                       " AND aaRef * 100 + mmRef = (SELECT max(aaRef * 100 + mmRef) FROM DeclaracaoServicoPrestado"
                       " WHERE sqServico = ? AND aaRef * 100 + mmRef < ?)"),
        {sq, sq, competencia});
    Recordset inicial = db.query(QStringLiteral("SELECT vlSaldoDeducaoInicial FROM DeclaracaoServicoPrestado"
                                                " WHERE sqServico = ? AND aaRef = ? AND mmRef = ?"),
                                 {sq, aa, mm});
    // A missing row counts as 0. An earlier balance of -1200 and an initial balance of 300 give
    // 1200 + 300 = 1500.
    const double a = anterior.isEmpty() ? 0 : std::abs(anterior.number(QStringLiteral("vlSaldoDeducao")));
    const double i = inicial.isEmpty() ? 0 : std::abs(inicial.number(QStringLiteral("vlSaldoDeducaoInicial")));
    return a + i;
}

// Draws the rest of each service's page. One instance serves every page because servico() clears
// the sums first, so nothing carries over from one service to the next.
class RelatorioCCivil {
public:
    RelatorioCCivil(QuadroConsolidado& q, const SecoesConsolidado& s) : q(q), s(s) {}

    void servico(const Recordset& sp) {
        m = SomasCCivil{};
        const QVariant sq = sp.value(QStringLiteral("sqServico"));
        // Read before the layout runs; only the general summary uses it.
        m.saldoAnterior = saldoAnterior(q.db(), sq, q.mmRef(), q.aaRef());
        tipo = sp.text(QStringLiteral("stTipoServico"));
        aliquota = sp.number(QStringLiteral("pcAliquotaISS"));
        // Kind OutrosNaoConstrucao takes the layout with coupons and movement; every other kind
        // takes the general one.
        if (tipo == TipoServicoDeclarado::OutrosNaoConstrucao) leiauteOC(sp);
        else leiauteGeral(sp);
    }

private:
    // Issued invoices, drawn only when ticked. `oc` goes in as the frame's `estimativa`, so
    // situation "S" texts appear only in the "OC" layout. Each row adds "P" and "R" amounts to
    // receitaNotas and "I" amounts to receitaIsenta. An "R" row adds its amount to faturadoRetido
    // and its ISS to issRetido. A "P" row adds amount × rate / 100 to the own ISS: a "P" invoice
    // of 1000 at 5% adds 1000 and 50.
    void notas(const QString& formato, bool oc) {
        if (!s.notasEmitidas) return;
        const int n = q.notasEmitidas(formato, oc, false, [&](const RowView& r) {
            const QString st = r.text(QStringLiteral("stSituacaoNotaFiscal"));
            const double v = QuadroConsolidado::valor(r, QStringLiteral("vlServicoNFiscalEmit"));
            if (codigoEm(st, {SituacaoNota::Proprio, SituacaoNota::Retido})) m.receitaNotas += v;
            if (st == SituacaoNota::ImuneIsento) m.receitaIsenta += v;
            if (st == SituacaoNota::Retido) {
                m.faturadoRetido += v;
                m.issRetido += QuadroConsolidado::valor(r, QStringLiteral("vlISSNFiscalEmit"));
            }
            if (st == SituacaoNota::Proprio)
                m.issProprioCalculado += v * QuadroConsolidado::valor(r, QStringLiteral("pcAliquotaISS")) / 100;
        });
        // With no rows listed, no totals are drawn; the sums stay 0 and the summary still shows
        // them.
        if (n == 0) return;
        // The revenue line adds the exempt invoices to the "P" and "R" ones.
        q.totais({{QStringLiteral("Qtd. Notas:"), QString::number(n)},
                  {QStringLiteral("Receita de Serviços: "), QuadroConsolidado::dinheiro(m.receitaNotas + m.receitaIsenta)},
                  {QStringLiteral("Faturado com ISS Retido por terceiros:"), QuadroConsolidado::dinheiro(m.faturadoRetido)},
                  {QStringLiteral("ISS Retido por terceiros:"), QuadroConsolidado::dinheiro(m.issRetido)}});
    }

    // Order on the page: service block, invoices, coupons, movement, then the summary, which needs
    // every sum the lists before it fill.
    void leiauteOC(const Recordset& sp) {
        q.blocoOutrosServicos(sp);
        notas(QStringLiteral("<+1100|<+1700|>+850|>+850|>+950|>+1100|<+1000|>+1000|>+1060|>+1730"), true);
        if (s.cupomFiscal) {
            const int n = q.cuponsFiscais(QStringLiteral("<+1500|<+1900|>+1700|>+1900|>+1700|>+1600|>+1340"),
                                          [&](const RowView& r) {
                                              const double base = QuadroConsolidado::valor(r, QStringLiteral("vlBaseCalculoISSCupom"));
                                              m.baseCupom += base;
                                              m.issProprioCalculado +=
                                                  base * QuadroConsolidado::valor(r, QStringLiteral("pcAliquotaISS")) / 100;
                                          });
            // Coupon totals are drawn only when at least one reduction was listed.
            if (n > 0)
                q.totais({{QStringLiteral("Qtd. Redução Z:"), QString::number(n)},
                          {QStringLiteral("Base de Cálculo ISS Cupom Fiscal: "), QuadroConsolidado::dinheiro(m.baseCupom)}});
        }
        // The movement list has no totals, and its row count is unused. Its withheld revenue joins
        // the invoices' in faturadoRetido, and that revenue times the row's rate over 100 joins
        // issRetido.
        if (s.movEconomica)
            q.movimentoEconomico(QStringLiteral(">+2550|>+2250|>+2250|>+2250|2040 "), [&](const RowView& r) {
                const double pc = QuadroConsolidado::valor(r, QStringLiteral("pcAliquotaISS"));
                const double retencao = QuadroConsolidado::valor(r, QStringLiteral("vlReceitaSujeitoRetencao"));
                m.faturadoRetido += retencao;
                m.issRetido += retencao * pc / 100;
                m.issProprioCalculado += QuadroConsolidado::valor(r, QStringLiteral("vlReceitaTributavel")) * pc / 100;
            });
        using Q = QuadroConsolidado;
        // These amounts use dinheiro, which, unlike limitado, does not turn a negative due into
        // 0,00. Example: a "P" invoice of 1000 at 5% and an "R" invoice of 400 with ISS 20 give
        // revenue 1400, base 1400 - 400 = 1000 and due 50 - 20 = 30.
        q.resumo(QStringLiteral("5670|5670"),
                 {{QStringLiteral("Receita Total do Serviço:"), Q::dinheiro(m.receitaNotas + m.receitaIsenta)},
                  {QStringLiteral("Faturado com ISS Retido por terceiros:"), Q::dinheiro(m.faturadoRetido)},
                  {QStringLiteral("Base de Cálculo ISS Próprio:"), Q::dinheiro(m.receitaNotas - m.faturadoRetido)},
                  {QStringLiteral("ISS Retido por terceiros:"), Q::dinheiro(m.issRetido)},
                  {QStringLiteral("ISS Próprio Devido: "), Q::dinheiro(m.issProprioCalculado - m.issRetido)}});
    }

    // The service block comes first, in two equal columns with a rule below, then the ticked
    // lists. The summary of the service's kind is always drawn.
    void leiauteGeral(const Recordset& sp) {
        using Q = QuadroConsolidado;
        // A Null alvará or inscrição leaves only the caption in its cell.
        const QVariant alvara = sp.value(QStringLiteral("nuAlvara"));
        const QVariant inscricao = sp.value(QStringLiteral("nuIncImobiliaria"));
        // The first row's second cell is empty, and the rate cell stays empty when pcAliquotaISS
        // is Null.
        q.bloco(QStringLiteral("5670=|5670="),
                {{QStringLiteral("Serviço: ") + sp.text(QStringLiteral("dsServico")), QString()},
                 {QStringLiteral("Início: ") + Q::data(sp.value(QStringLiteral("dtInicio"))),
                  QStringLiteral("Fim: ") + Q::data(sp.value(QStringLiteral("dtFinal")))},
                 {QStringLiteral("Alvará: ") + (alvara.isNull() ? QString() : PreencherZeros(alvara.toLongLong(), 9)),
                  QStringLiteral("Inscrição Imobiliária: ") +
                      (inscricao.isNull() ? QString() : FormatarDocumento(inscricao, QStringLiteral("INSCIMOB")))},
                 {QStringLiteral("Alíquota de ISS (%): ") +
                      (sp.isNull(QStringLiteral("pcAliquotaISS"))
                           ? QString()
                           : formatarNumero(aliquota, QStringLiteral("#,##0.00"))),
                  textoTipoServico(tipo)},
                 {QStringLiteral("CPF do Cliente: ") + Q::documento(sp.value(QStringLiteral("nuCNPJCPFBaseCliente")),
                                                                     sp.value(QStringLiteral("nuCNPJCPFFilialCliente")),
                                                                     sp.value(QStringLiteral("nuCNPJCPFDigitoCliente"))),
                  QStringLiteral("Nome/Razão Social do Cliente: ") + sp.text(QStringLiteral("nmRazaoSocialCliente"))}},
                BordaTabela::Inferior);
        // Here the invoice list runs without "S" situations, since `oc` is false.
        notas(QStringLiteral("<+1200|<+1700|>+850|>+850|>+850|>+1100|<+1100|>+900|>+1060|>+1730"), false);
        // Kind OutrosConstrucao lists and sums the applied-amount columns (vlMaterialAplicado,
        // vlServicoAplicado) instead of vlMaterial and vlServicoSubEmp.
        const bool aplicado = tipo == TipoServicoDeclarado::OutrosConstrucao;
        if (s.materiais) materiaisLista(aplicado);
        if (s.subEmpreitado) subEmpreitadasLista(aplicado);
        // Drawn even when no list was ticked; its sums are then 0.
        resumoGeral();
    }

    void materiaisLista(bool aplicado) {
        using Q = QuadroConsolidado;
        const QString coluna = aplicado ? QStringLiteral("vlMaterialAplicado") : QStringLiteral("vlMaterial");
        const int n = q.lista(
            QStringLiteral("NOTAS FISCAIS DE DEDUÇÕES COM MATERIAIS"),
            // The supplier's document stands at the left of its wide column.
            QStringLiteral("<+1000|>+1750|>+1000|>+1000|>+1680|<+4910"),
            QStringLiteral("Emissão|Série|Sub-Série|Número|Valor (R$)|CNPJ/CPF"),
            QStringLiteral("SELECT * FROM NotaFiscalMaterial NFM") + q.restricao(QStringLiteral("NFM")),
            [&](const RowView& r) {
                // The sum counts a Null amount as 0, while its cell stays empty.
                m.materiais += Q::valor(r, coluna);
                return QStringList{Q::data(r.value(QStringLiteral("dtEmissaoNFiscalMaterial"))),
                                   Q::texto(r.value(QStringLiteral("cdSerieNFiscalMaterial"))),
                                   Q::texto(r.value(QStringLiteral("cdSubSerieNFiscalMaterial"))),
                                   Q::numero(r.value(QStringLiteral("nuNotaFiscalMaterial"))),
                                   Q::dinheiro(r.value(coluna)),
                                   Q::documento(r.value(QStringLiteral("nuCNPJBaseFornecedor")),
                                                r.value(QStringLiteral("nuCNPJFilialFornecedor")),
                                                r.value(QStringLiteral("nuCNPJDigitoFornecedor")))};
            });
        if (n == 0) return;
        q.totais({{QStringLiteral("Qtd. Notas:"), QString::number(n)},
                  {QStringLiteral("Deduções com Material: "), Q::dinheiro(m.materiais)}});
    }

    void subEmpreitadasLista(bool aplicado) {
        using Q = QuadroConsolidado;
        // The frame fills the first seven cells and the sums in m.subEmpreitadas. This lambda adds
        // the last two, withheld ISS and the subcontractor's document, to match the format's nine
        // columns.
        const int n = q.notasSubEmpreitadas(
            QStringLiteral("NOTAS FISCAIS DE DEDUÇÕES COM SUB-EMPREITADOS"),
            // Everything after the two dates stands at the right.
            QStringLiteral("<+1050|<+1050|>+2700|>+650|>+650|>+850|>+1025|>+1025|>+2340"),
            QStringLiteral("Emissão|Retenção|Espécie de Documento|Série|Sub-Série|Número|Valor (R$)|"
                           "Valor ISS Retido (R$)|CNPJ/CPF"),
            aplicado ? QStringLiteral("vlServicoAplicado") : QStringLiteral("vlServicoSubEmp"), m.subEmpreitadas,
            [](const RowView& r) {
                return QStringList{Q::dinheiro(r.value(QStringLiteral("vlIssRetidoSubEmp"))),
                                   Q::documento(r.value(QStringLiteral("nuCNPJCPFBaseSubEmp")),
                                                r.value(QStringLiteral("nuCNPJCPFFilialSubEmp")),
                                                r.value(QStringLiteral("nuCNPJCPFDigitoSubEmp")))};
            });
        if (n == 0) return;
        q.totais({{QStringLiteral("Qtd. Notas:"), QString::number(n)},
                  {QStringLiteral("Deduções com Sub-Empreitados: "), Q::dinheiro(m.subEmpreitadas.total)},
                  {QStringLiteral("Base de Cálculo do ISS Retido: "), Q::dinheiro(m.subEmpreitadas.baseRetida)},
                  {QStringLiteral("ISS Retido: "), Q::dinheiro(m.subEmpreitadas.issRetido)}});
    }

    // Three summaries: works run by administration, works outside the municipality with zeroed tax
    // lines, and the rest with deductions. Exempt revenue enters only the total line, never a
    // base.
    void resumoGeral() {
        using Q = QuadroConsolidado;
        const QString receitaTotal = Q::dinheiro(m.receitaNotas + m.receitaIsenta);
        // This kind takes no deductions. limitado shows "0,00" below zero: revenue 2000 at 3%
        // gives 60, and with 80 withheld the due prints as "0,00".
        if (tipo == TipoServicoDeclarado::ExecucaoAdministracao) {
            q.resumo(QStringLiteral("5670|5670"),
                     {{QStringLiteral("Receita Total do Serviço:"), receitaTotal},
                      {QStringLiteral("Faturado com ISS Retido por terceiros:"), Q::limitado(m.faturadoRetido)},
                      {QStringLiteral("Base de Cálculo do ISS: "), Q::dinheiro(m.receitaNotas - m.faturadoRetido)},
                      {QStringLiteral("ISS Próprio Devido: "),
                       Q::limitado(m.receitaNotas * aliquota / 100 - m.issRetido)}});
            return;
        }
        // The subcontract deduction is baseRetida, which holds only the amounts with withheld ISS,
        // not the list's total.
        QList<QStringList> linhas{{QStringLiteral("Receita Total do Serviço:"), receitaTotal},
                                  {QStringLiteral("Deduções com Materiais: "), Q::dinheiro(m.materiais)},
                                  {QStringLiteral("Deduções com Sub-Empreitados: "),
                                   Q::dinheiro(m.subEmpreitadas.baseRetida)},
                                  {QStringLiteral("Saldo Anterior: "), Q::dinheiro(m.saldoAnterior)}};
        const QString texto = QStringLiteral("Base de Cálculo do ISS com abatimento das deduções: ");
        // Outside the municipality the base, withheld and due lines are fixed at "0,00", and the
        // "Valor ISS" and "ISS Retido" lines are left out.
        if (tipo == TipoServicoDeclarado::ConstrucaoOutrosMunicipios) {
            const QString zero = QStringLiteral("0,00");
            linhas << QStringList{texto, zero}
                   << QStringList{QStringLiteral("Faturado com ISS Retido por terceiros:"), zero}
                   << QStringList{QStringLiteral("ISS Próprio Devido: "), zero};
        } else {
            // Example: revenue 10000, materials 3000, subcontracts with withheld ISS 2000 and a
            // balance of 1000 give a base of 4000. At 5% the ISS is 200, and with 50 withheld the
            // due is 150. The base prints with its sign; the tax lines stop at 0,00.
            const double base = m.receitaNotas - m.materiais - m.subEmpreitadas.baseRetida - m.saldoAnterior;
            linhas << QStringList{texto, Q::dinheiro(base)}
                   << QStringList{QStringLiteral("Valor ISS:"), Q::limitado(base * aliquota / 100)}
                   << QStringList{QStringLiteral("Faturado com ISS Retido por terceiros:"), Q::limitado(m.faturadoRetido)}
                   << QStringList{QStringLiteral("ISS Retido por terceiros:"), Q::limitado(m.issRetido)}
                   << QStringList{QStringLiteral("ISS Próprio Devido: "),
                                  Q::limitado(base * aliquota / 100 - m.issRetido)};
        }
        q.resumo(QStringLiteral("5670|5670"), linhas);
    }

    // Both references come from ComporRelatorioConsolidadoCCivil and must outlive the instance. m,
    // tipo and aliquota are rewritten for each service.
    QuadroConsolidado& q;
    const SecoesConsolidado& s;
    SomasCCivil m;
    QString tipo;
    double aliquota = 0;
};

}  // namespace

// Builds the frame and the drawer on the stack; compor runs the pages and calls servico() once per
// services row, in order. Always answers true: a failure comes out as a thrown exception, not as
// false.
bool ComporRelatorioConsolidadoCCivil(ComposicaoRelatorio& relatorio, Database& db, Recordset& servicos,
                                      const SecoesConsolidado& secoes, int mmRef, int aaRef) {
    QuadroConsolidado quadro(relatorio, db, mmRef, aaRef);
    RelatorioCCivil rel(quadro, secoes);
    quadro.compor(kRelConsolidadoCCivil, servicos, [&](const Recordset& sp) { rel.servico(sp); });
    return true;
}

}  // namespace kvo
