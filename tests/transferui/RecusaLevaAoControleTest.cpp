// Every refusal of the taxpayer export that names a control leads the user
// to a control that takes the mend: for each row, a value an earlier version
// stored, the export's refusal naming its window and control, that window
// opened as the user opens it, the mend typed into that control as the user
// types it, and the export then passing. A row whose box names a control
// that cannot take the mend fails here.

#include "core/edit/AuxiliaresGrade.h"
#include "declaration/ui/AreaCupomFiscal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "transferui/RecusaLevaAoControle.h"

namespace kvo {
namespace {

using namespace kvo::test;

TEST_P(RecusaLevaAoControleCasosTest, ARecusaLevaAUmControleQueAceitaACorrecao) {
    const Caso& c = GetParam();
    c.gravado(db());
    const QString recusa = recusaDaExportacao();
    ASSERT_FALSE(recusa.isEmpty()) << "exported";
    EXPECT_TRUE(recusa.contains(c.controle)) << recusa.toStdString();
    c.corrigir(*this);
    if (w) EXPECT_NE(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(recusaDaExportacao(), QString());
}

void movimento(Database& db) {
    contribuinteDosArquivos(db, "SG");
    inserirDeclaracaoEditor(db, 3, 2010, "SG");
    inserirAtividade(db, 6201501);
    inserirLinha(db, "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqMovimentoEconomico", 1}, {"vlMesAtual", 1000.0}, {"vlReceitaSujeitoRetencao", 0.0},
                  {"vlReceitaTributavel", 1000.0}, {"pcAliquotaISS", 2.345}, {"cdAtividade", 6201501},
                  {"flEstimativaMovEconomico", "N"}});
}

void notaExtraviada(Database& db) {
    contribuinteDosArquivos(db, "CC");
    const ChaveDeclaracao abril = inserirDeclaracaoEditor(db, 4, 2010, "CC");
    inserirAtividade(db, 4120400);
    const qint64 sq = inserirServico(
        db,
        {{"stTipoServico", "CO"}, {"stTipoDeducaoMaterial", "N"}, {"dsServico", "Obra fora"},
         {"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
         {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"}, {"nuEndereco", "10"}, {"nuCEP", 40000000},
         {"dsBairro", "Centro"}, {"dsMunicipio", "Salvador"}, {"sgUF", "BA"}, {"dtInicio", "2009-01-01"},
         {"pcAliquotaISS", 5.56}},
        {abril}, {{"pcAliquotaISS", 5.56}});
    inserirLinha(db, "NotaFiscalEmitida", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 4},
                 {{"sqNotaFiscalEmit", 1}, {"stSituacaoNotaFiscal", "E"}, {"dtEmissaoNFiscalEmit", "2010-04-05"},
                  {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", 15}, {"cdTipoDocumento", 1},
                  {"vlServicoNFiscalEmit", 1000.0}, {"vlISSNFiscalEmit", 55.55}, {"pcAliquotaISS", 5.555},
                  {"sqServico", sq}, {"sqMotivo", 1}});
}

void cupom(Database& db) {
    contribuinteDosArquivos(db, "SG");
    inserirDeclaracaoEditor(db, 3, 2010, "SG");
    inserirAtividade(db, 6201501);
    inserirLinha(db, "CupomEmitido", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqCupomEmitido", 1}, {"nuMaquina", 1}, {"dtReducaoZ", "2010-03-10"}, {"nuContadorZ", 7},
                  {"nuInicial", 100}, {"nuFinal", 200}, {"vlBaseCalculoISSCupom", 1000.0}, {"pcAliquotaISS", 2.345},
                  {"flEstimativaCupomFiscal", "N"}, {"flServicoEducacao", "N"}});
}

// The service's client typed again in its box, the service confirmed.
void digitarClienteDoServico(RecusaLevaAoControleTest& t) {
    t.abrirArea(4, "cmdServico");
    clicar(t.editor(), "cmdAlterar");
    digitarNaCaixa(t.editor(), "txtnuCNPJCPF", QStringLiteral("11444777000161"));
    clicar(t.editor(), "cmdConfirmar");
}

// Every other refusal of an invoice of a declared service leads to the
// service's windows too: a column of its invoice list, or the service's own
// box for what the service sets on its invoices (the buyer, for a service
// with a client).
INSTANTIATE_TEST_SUITE_P(
    NotasDoServico, RecusaLevaAoControleCasosTest,
    testing::Values(
        Caso{"nota extraviada sem valor",
             [](Database& db) {
                 notaDoServico(db, "CO",
                               {{"stSituacaoNotaFiscal", "E"}, {"vlServicoNFiscalEmit", QVariant()},
                                {"vlISSNFiscalEmit", QVariant()}, {"sqMotivo", 1}});
             },
             // The column is named first, its place after it.
             QStringLiteral("Falta preencher a coluna \"Valor Serviço\"") + kListaDoServico.chopped(1) +
                 QStringLiteral(", que a importação do arquivo exige: registro H10"),
             [](RecusaLevaAoControleTest& t) {
                 t.digitarNaListaDoServico(ColunaNotaEmitida::ValorServico, QStringLiteral("1000,00"));
             }},
        Caso{"emissão fora do mês",
             [](Database& db) { notaDoServico(db, "CO", {{"dtEmissaoNFiscalEmit", "2010-05-05"}}); },
             QStringLiteral("Esse valor vem da coluna \"Emissão\"") + kListaDoServico,
             [](RecusaLevaAoControleTest& t) {
                 t.digitarNaListaDoServico(ColunaNotaEmitida::Emissao, QStringLiteral("05/04/2010"));
             }},
        Caso{"valor de três casas de uma nota do serviço",
             [](Database& db) {
                 notaDoServico(db, "CO", {{"vlServicoNFiscalEmit", 1000.555}, {"vlISSNFiscalEmit", 50.03}});
             },
             QStringLiteral("Esse valor vem da coluna \"Valor Serviço\"") + kListaDoServico,
             [](RecusaLevaAoControleTest& t) {
                 t.digitarNaListaDoServico(ColunaNotaEmitida::ValorServico, QStringLiteral("1000,56"));
             }},
        Caso{"ISS retido de três casas de uma nota do serviço",
             [](Database& db) {
                 notaDoServico(db, "CO", {{"stSituacaoNotaFiscal", "R"}, {"vlISSNFiscalEmit", 50.005}});
             },
             QStringLiteral("Esse valor vem da coluna \"Valor ISS Retido\"") + kListaDoServico,
             [](RecusaLevaAoControleTest& t) {
                 t.digitarNaListaDoServico(ColunaNotaEmitida::ValorISS, QStringLiteral("50,01"));
             }},
        Caso{"tomador inválido de um serviço com cliente",
             [](Database& db) { notaDoServico(db, "CS", {{"nuCNPJCPFDigitoTomador", 62}}); },
             QStringLiteral("Esse valor vem da caixa \"CNPJ/CPF do Cliente\" da janela \"Declaração\" (botão "
                            "\"Serviço\")."),
             digitarClienteDoServico},
        // A lost invoice keeps its buyer, but one it names follows the client as the others do.
        Caso{"nota extraviada de tomador inválido de um serviço com cliente",
             [](Database& db) {
                 notaDoServico(db, "CS", {{"stSituacaoNotaFiscal", "E"}, {"nuCNPJCPFDigitoTomador", 62}, {"sqMotivo", 1}});
             },
             QStringLiteral("Esse valor vem da caixa \"CNPJ/CPF do Cliente\" da janela \"Declaração\" (botão "
                            "\"Serviço\")."),
             digitarClienteDoServico}),
    [](const testing::TestParamInfo<Caso>& i) { return std::to_string(i.index); });

INSTANTIATE_TEST_SUITE_P(
    Aliquotas, RecusaLevaAoControleCasosTest,
    testing::Values(
        Caso{"movimento de 2,345",
             movimento,
             QStringLiteral("Esse valor vem da lista \"(%) Alíquota\" da janela \"Declaração\" (botão \"Movimento "
                            "Econômico\"). Digite-a de novo"),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = static_cast<RecusaLevaAoControleCasosTest&>(t);
                 c.abrirArea(3, "cmdMovimentoEconomico");
                 clicar(c.editor(), "cmdAlterar");
                 c.digitarNaLista("cmbAliquota", QStringLiteral("2,35"));
                 clicar(c.editor(), "cmdConfirmar");
             }},
        // A service's movement lives in the service's own window: the
        // refusal names it alone, and its list takes the rate typed again.
        Caso{"movimento de 2,345 de um serviço",
             [](Database& db) { movimentoDoServico(db, {{"pcAliquotaISS", 2.345}}); },
             QStringLiteral("Esse valor vem da lista \"(%) Alíquota\" da janela \"Relação de Notas Fiscais Emitidas\" "
                            "(botão \"Movimento Econômico\"; abre-se pelo botão \"Dados Fiscais do Serviço\" do "
                            "serviço na janela \"Declaração\"). Digite-a de novo"),
             [](RecusaLevaAoControleTest& t) {
                 static_cast<RecusaLevaAoControleCasosTest&>(t).corrigirMovimentoDoServico(
                     [](QWidget* janela) { digitarNaLista(janela, "cmbAliquota", QStringLiteral("2,35")); });
             }},
        Caso{"nota extraviada de 5,555 de um serviço de 5,56",
             notaExtraviada,
             QStringLiteral("Esse valor vem da caixa \"(%) Alíquota\" da janela \"Declaração\" (botão \"Serviço\")."),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = static_cast<RecusaLevaAoControleCasosTest&>(t);
                 c.abrirArea(4, "cmdServico");
                 clicar(c.editor(), "cmdAlterar");
                 c.digitarNaLista("cmbAliquotaServico", QStringLiteral("5,56"));
                 clicar(c.editor(), "cmdConfirmar");
             }},
        Caso{"cupom de 2,345",
             cupom,
             QStringLiteral("da coluna \"Alíquota (%)\" da grade da janela \"Declaração\" (botão \"Cupons Emitidos\")"),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = static_cast<RecusaLevaAoControleCasosTest&>(t);
                 c.abrirArea(3, "cmdCupomFiscal");
                 GradeDesvinculada& g = *controle<VisaoGrade>(c.editor(), "tdbCupomFiscal")->grade();
                 DriverGrade d(g);
                 ASSERT_TRUE(d.digitar(0, colunaCupom::Aliquota, QStringLiteral("2,35")));
                 ASSERT_TRUE(d.confirmar());
             }}),
    [](const testing::TestParamInfo<Caso>& i) { return std::to_string(i.index); });

// An amount of the window "Compensação de ISS" stored with a third decimal
// leads to that window's grid.
INSTANTIATE_TEST_SUITE_P(
    Compensacao, RecusaLevaAoControleCasosTest,
    testing::Values(Caso{"valor compensado de 100,555",
                         [](Database& db) { compensacaoDoMes(db, {{"vlCompensado", 100.555}}); },
                         QStringLiteral("Esse valor vem da coluna \"Valor Compensado na Declaração\"") + kCompensacao,
                         [](RecusaLevaAoControleTest& t) {
                             t.digitarNaCompensacao(0, kColunaCompensado, QStringLiteral("100,56"));
                         }}),
    [](const testing::TestParamInfo<Caso>& i) { return std::to_string(i.index); });

}  // namespace
}  // namespace kvo
