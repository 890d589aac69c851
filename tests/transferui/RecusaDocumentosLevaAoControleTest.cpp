// The rows of the refusals of the taxpayer export that name a control of
// the declaration's own grids (services taken, issued invoices, coupons),
// of a construction service's deduction map, of the declaration's boxes and
// of the taxpayer registry: one row per kind of refusal and window, each
// followed to the control it names and mended there.

#include "core/edit/AuxiliaresGrade.h"
#include "declaration/ui/AreaCupomFiscal.h"
#include "declaration/ui/AreaNotasRecebidas.h"
#include "deductions/ui/frmMapaDeducao.h"
#include "platform/ui/VisaoGrade.h"
#include "registries/ui/frmCadContador.h"
#include "registries/ui/frmCadPrestador.h"
#include "registries/ui/frmContContribuinte.h"
#include "registriesui/LinhasCadastro.h"
#include "support/DriverGrade.h"
#include "support/ScriptedDialogs.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include "transferui/RecusaLevaAoControle.h"

namespace kvo {
namespace {

using namespace kvo::test;

namespace R = colunaRecebida;
namespace K = colunaCupom;

const QStringList kChaveMes = kColunasContribuinte + QStringList{"aaRef", "mmRef"};

// An SG declaration of 03/2010 of the taxpayer, with its activity.
void declaracaoGeral(Database& db) {
    contribuinte(db, "SG");
    inserirDeclaracaoEditor(db, 3, 2010, "SG");
    inserirAtividade(db, 6201501);
}

// A withheld service taken of a registered provider, as its grid stores
// it, of the columns given.
void recebida(Database& db, const QVariantMap& colunas) {
    declaracaoGeral(db);
    inserirLinha(db, "Prestador",
                 {{"nuCNPJCPFBasePrestador", 11444777}, {"nuCNPJCPFFilialPrestador", 1},
                  {"nuCNPJCPFDigitoPrestador", 61}, {"dsRazaoSocialPrestador", "Prestador"},
                  {"nuINMBasePrestador", 0}, {"nuINMFilialPrestador", 0}, {"nuINMDigitoPrestador", 0},
                  {"dsMunicipioPrestador", "ORV"}, {"stTipoPessoa", "J"}});
    QVariantMap nota{{"sqNotaFiscalRec", 1},
                     {"dtEmissaoNFiscalRec", "2010-03-15"},
                     {"dtPagamentoNFiscalRec", "2010-03-15"},
                     {"cdTipoDocumento", 1},
                     {"cdSerieNFiscalRec", "A"},
                     {"nuNotaFiscalRec", 41},
                     {"vlServicoNFiscalRec", 1000.0},
                     {"flISSRetidoNFiscalRec", "S"},
                     {"FLPrestadorSimplesNacional", "N"},
                     {"pcAliquotaISS", 5.0},
                     {"vlISSRetidoNFiscalRec", 50.0},
                     {"nuCNPJCPFBasePrestador", 11444777},
                     {"nuCNPJCPFFilialPrestador", 1},
                     {"nuCNPJCPFDigitoPrestador", 61},
                     {"flMunicipioPrestador", "ORV"}};
    nota.insert(colunas);
    inserirLinha(db, "NotaFiscalRecebida", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 3}, nota);
}

void cupomDe(Database& db, const QVariantMap& colunas) {
    declaracaoGeral(db);
    QVariantMap cupom{{"sqCupomEmitido", 1}, {"nuMaquina", 1},     {"dtReducaoZ", "2010-03-10"},
                      {"nuContadorZ", 7},    {"nuInicial", 100},   {"nuFinal", 200},
                      {"vlBaseCalculoISSCupom", 1000.0}, {"pcAliquotaISS", 2.0},
                      {"flEstimativaCupomFiscal", "N"}, {"flServicoEducacao", "N"}};
    cupom.insert(colunas);
    inserirLinha(db, "CupomEmitido", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 3}, cupom);
}

// An issued invoice of no service, of the declaration's own grid.
void emitida(Database& db, const QVariantMap& colunas) {
    declaracaoGeral(db);
    QVariantMap nota{{"sqNotaFiscalEmit", 1},         {"stSituacaoNotaFiscal", "P"},
                     {"dtEmissaoNFiscalEmit", "2010-03-05"}, {"cdSerieNFiscalEmit", "A"},
                     {"nuNotaFiscalEmit", 15},        {"cdTipoDocumento", 1},
                     {"vlServicoNFiscalEmit", 1000.0}, {"vlISSNFiscalEmit", 50.0},
                     {"pcAliquotaISS", 5.0},          {"cdAtividade", 6201501},
                     {"nuCNPJCPFBaseTomador", 11444777}, {"nuCNPJCPFFilialTomador", 1},
                     {"nuCNPJCPFDigitoTomador", 61}};
    nota.insert(colunas);
    inserirLinha(db, "NotaFiscalEmitida", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 3}, nota);
}

// A CC declaration of 04/2010 with a construction service whose deduction
// map has a material invoice and a withheld subcontract, of the columns given.
void mapa(Database& db, const QVariantMap& material, const QVariantMap& subEmpreitada) {
    contribuinte(db, "CC");
    const ChaveDeclaracao abril = inserirDeclaracaoEditor(db, 4, 2010, "CC");
    inserirAtividade(db, 4120400);
    const qint64 sq = inserirServico(
        db,
        {{"stTipoServico", "CS"}, {"stTipoDeducaoMaterial", "M"}, {"dsServico", "Obra"},
         {"nmRazaoSocialCliente", "Cliente"}, {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
         {"nuCNPJCPFDigitoCliente", 61}, {"dsEndereco", "Rua A"}, {"nuEndereco", "10"}, {"nuCEP", 40000000},
         {"dsBairro", "Centro"}, {"dsMunicipio", "Orvalina"}, {"sgUF", "BA"}, {"dtInicio", "2009-01-01"},
         {"pcAliquotaISS", 5.0}},
        {abril}, {{"pcAliquotaISS", 5.0}});
    inserirLinha(db, "Prestador",
                 {{"nuCNPJCPFBasePrestador", 11444777}, {"nuCNPJCPFFilialPrestador", 1},
                  {"nuCNPJCPFDigitoPrestador", 61}, {"dsRazaoSocialPrestador", "Prestador"},
                  {"nuINMBasePrestador", 0}, {"nuINMFilialPrestador", 0}, {"nuINMDigitoPrestador", 0},
                  {"dsMunicipioPrestador", "ORV"}, {"stTipoPessoa", "J"}});
    QVariantMap m{{"sqServico", sq},
                  {"dtEmissaoNFiscalMaterial", "2010-04-02"},
                  {"cdSerieNFiscalMaterial", "1"},
                  {"nuNotaFiscalMaterial", 5},
                  {"vlMaterial", 100.0},
                  {"vlMaterialAplicado", 100.0},
                  {"dsRazaoSocialFornecedor", "Fornecedor"},
                  {"nuCNPJBaseFornecedor", 11444777},
                  {"nuCNPJFilialFornecedor", 1},
                  {"nuCNPJDigitoFornecedor", 61},
                  {"stOperacao", "A"}};
    m.insert(material);
    inserirLinha(db, "NotaFiscalMaterial", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 4}, m);
    QVariantMap s{{"sqServico", sq},
                  {"dtEmissaoNFSubEmp", "2010-04-10"},
                  {"dtPagamentoNFSubEmp", "2010-04-15"},
                  {"cdTipoDocumento", 1},
                  {"cdSerieNFiscalSubEmp", "A"},
                  {"nuNotaFiscalSubEmp", 10},
                  {"vlServicoSubEmp", 300.0},
                  {"vlServicoAplicado", 300.0},
                  {"flISSRetidoNFSubEmp", "S"},
                  {"FLPrestadorSimplesNacional", "N"},
                  {"pcAliquotaISS", 5.0},
                  {"vlISSRetidoSubEmp", 15.0},
                  {"dsRazaoSocSubEmp", "Prestador"},
                  {"nuCNPJCPFBaseSubEmp", 11444777},
                  {"nuCNPJCPFFilialSubEmp", 1},
                  {"nuCNPJCPFDigitoSubEmp", 61},
                  {"flMunicipioPrestador", "ORV"}};
    s.insert(subEmpreitada);
    inserirLinha(db, "NotaServicoSubEmpreitado", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 4}, s);
}

RecusaLevaAoControleCasosTest& casos(RecusaLevaAoControleTest& t) {
    return static_cast<RecusaLevaAoControleCasosTest&>(t);
}

// A cell of the first row of a grid of the editor's fiscal data, typed
// through its own editor, and the row confirmed.
void digitarNaGrade(RecusaLevaAoControleTest& t, int mes, const char* botao, const char* grade, int coluna,
                    const QString& texto) {
    auto& c = casos(t);
    c.abrirAreaPublico(mes, botao);
    DriverGrade d(*controle<VisaoGrade>(c.editor(), grade)->grade());
    ASSERT_TRUE(d.digitar(0, coluna, texto));
    ASSERT_TRUE(d.confirmar());
}

// A cell of the first row of a tab of the service's deduction map, opened
// as the user opens it (the button "Mapa de Deduções" of the service), and
// the row confirmed.
void digitarNoMapa(RecusaLevaAoControleTest& t, AbaDeducao aba, const char* botaoAba, int coluna, const QString& texto) {
    auto& c = casos(t);
    c.abrirAreaPublico(4, "cmdServico");
    ScriptedDialogs dialogos;
    bool aberto = false;
    dialogos.onDialog([&](QDialog& d) {
        auto* m = qobject_cast<frmMapaDeducao*>(&d);
        if (!m) return int(QDialog::Rejected);
        aberto = true;
        clicar(m, botaoAba);
        DriverGrade g(m->grade(aba));
        EXPECT_TRUE(g.digitar(0, coluna, texto));
        clicar(m, "cmdConfirmar");
        EXPECT_EQ(m->ContextoEdicao, "INICIAL");
        d.done(QDialog::Rejected);
        return int(QDialog::Rejected);
    });
    definirAberturaMapaDeducao(abrirMapaNaJanela);
    clicar(c.editor(), "cmdMapaDeducao");
    definirAberturaMapaDeducao({});
    EXPECT_TRUE(aberto);
}

const QString kServicosTomados =
    QStringLiteral(" da grade da janela \"Declaração\" (botão \"Serviços Tomados\").");
const QString kCupons = QStringLiteral(" da grade da janela \"Declaração\" (botão \"Cupons Emitidos\").");
const QString kNotasEmitidas = QStringLiteral(" da grade da janela \"Declaração\" (botão \"Notas Emitidas\").");
const QString kAbreMapa =
    QStringLiteral("abre-se pelo botão \"Mapa de Deduções\" do serviço na janela \"Declaração\")");

INSTANTIATE_TEST_SUITE_P(
    GradesDaDeclaracao, RecusaLevaAoControleCasosTest,
    testing::Values(
        Caso{"nota recebida sem data de emissão",
             [](Database& db) { recebida(db, {{"dtEmissaoNFiscalRec", QVariant()}}); },
             QStringLiteral("está em branco, e a importação do arquivo o exige preenchido. Esse valor vem da coluna "
                            "\"Data de Emissão\"") +
                 kServicosTomados,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdNotasRecebidas", "tdbNotaFiscalRecebida", R::Emissao,
                                QStringLiteral("15/03/2010"));
             }},
        Caso{"valor de três casas de uma nota recebida",
             [](Database& db) { recebida(db, {{"vlServicoNFiscalRec", 1000.555}}); },
             QStringLiteral("Esse valor vem da coluna \"Valor Total da Nota\"") + kServicosTomados,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdNotasRecebidas", "tdbNotaFiscalRecebida", R::Valor,
                                QStringLiteral("1000,56"));
             }},
        Caso{"prestador inválido de uma nota recebida",
             [](Database& db) { recebida(db, {{"nuCNPJCPFDigitoPrestador", 62}}); },
             QStringLiteral("os dígitos verificadores do CPF/CNPJ não conferem. Esse valor vem da coluna \"CNPJ/CPF "
                            "Prestador\"") +
                 kServicosTomados,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdNotasRecebidas", "tdbNotaFiscalRecebida", R::Prestador,
                                QStringLiteral("11444777000161"));
             }},
        Caso{"cupom de alíquota negativa",
             [](Database& db) { cupomDe(db, {{"pcAliquotaISS", -2.0}}); },
             QStringLiteral("não pode ser negativo: o campo não tem sinal. Esse valor vem da coluna \"Alíquota (%)\"") +
                 kCupons,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdCupomFiscal", "tdbCupomFiscal", K::Aliquota, QStringLiteral("2,00"));
             }},
        Caso{"cupom sem base de cálculo",
             [](Database& db) { cupomDe(db, {{"vlBaseCalculoISSCupom", QVariant()}}); },
             QStringLiteral("está em branco, e a importação do arquivo o exige preenchido. Esse valor vem da coluna "
                            "\"Base de Cálculo\"") +
                 kCupons,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdCupomFiscal", "tdbCupomFiscal", K::Base, QStringLiteral("1000,00"));
             }},
        Caso{"nota emitida de três casas",
             [](Database& db) { emitida(db, {{"vlServicoNFiscalEmit", 1000.555}, {"vlISSNFiscalEmit", 50.03}}); },
             QStringLiteral("Esse valor vem da coluna \"Valor Serviço\"") + kNotasEmitidas,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdNotasEmitidas", "tdbNotaFiscalEmitida",
                                indiceColuna(ColunaNotaEmitida::ValorServico, QStringLiteral("SG")),
                                QStringLiteral("1000,56"));
             }},
        Caso{"tomador inválido de uma nota emitida",
             [](Database& db) { emitida(db, {{"nuCNPJCPFDigitoTomador", 62}}); },
             QStringLiteral("os dígitos verificadores do CPF/CNPJ não conferem. Esse valor vem da coluna \"CNPJ/CPF "
                            "Tomador\"") +
                 kNotasEmitidas,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdNotasEmitidas", "tdbNotaFiscalEmitida",
                                indiceColuna(ColunaNotaEmitida::Tomador, QStringLiteral("SG")),
                                QStringLiteral("11444777000161"));
             }},
        Caso{"nota emitida sem data de emissão",
             [](Database& db) { emitida(db, {{"dtEmissaoNFiscalEmit", QVariant()}}); },
             QStringLiteral("está em branco, e a importação do arquivo o exige preenchido. Esse valor vem da coluna "
                            "\"Emissão\"") +
                 kNotasEmitidas,
             [](RecusaLevaAoControleTest& t) {
                 digitarNaGrade(t, 3, "cmdNotasEmitidas", "tdbNotaFiscalEmitida",
                                indiceColuna(ColunaNotaEmitida::Emissao, QStringLiteral("SG")),
                                QStringLiteral("05/03/2010"));
             }}),
    [](const testing::TestParamInfo<Caso>& i) { return std::to_string(i.index); });

INSTANTIATE_TEST_SUITE_P(
    MapaDeDeducoes, RecusaLevaAoControleCasosTest,
    testing::Values(
        Caso{"material de três casas",
             [](Database& db) { mapa(db, {{"vlMaterial", 100.555}}, {}); },
             QStringLiteral("Esse valor vem da coluna \"Valor do Material / Valor do Total da Nota\" da grade da janela "
                            "\"Mapa de Deduções de Materiais e Sub-empreitada\" (botão \"Material\"; ") +
                 kAbreMapa + QLatin1Char('.'),
             [](RecusaLevaAoControleTest& t) {
                 digitarNoMapa(t, AbaDeducao::Material, "cmdMaterial", colunaMaterial::Valor,
                               QStringLiteral("100,56"));
             }},
        // A subcontract and a production cost are rows of one section: the
        // refusal names both grids, and the construction's is the one to open.
        Caso{"sub-empreitada de três casas",
             [](Database& db) { mapa(db, {}, {{"vlServicoSubEmp", 300.555}}); },
             QStringLiteral("Esse valor vem da coluna \"Valor Total da Nota\" da grade da janela \"Mapa de Deduções de "
                            "Materiais e Sub-empreitada\" (botão \"Sub Empreitada\"; ") +
                 kAbreMapa +
                 QStringLiteral(" ou da coluna \"Valor Total da Nota\" da grade da janela \"Mapa de Deduções de Custos "
                                "com Produção Externa\" (") +
                 kAbreMapa + QLatin1Char('.'),
             [](RecusaLevaAoControleTest& t) {
                 digitarNoMapa(t, AbaDeducao::SubEmpreitada, "cmdSubempreitada", colunaSubEmpreitada::Valor,
                               QStringLiteral("300,56"));
             }}),
    [](const testing::TestParamInfo<Caso>& i) { return std::to_string(i.index); });

// A property registration of 12345678 with its check digit, or with a wrong one.
qint64 inscricao(bool valida) {
    for (int d = 0; d <= 9; ++d)
        if (ValidarInscricaoImobiliaria(12345678, d) == valida) return 123456780 + d;
    return 0;
}

// A box's text typed over, as the user selects it and types.
void digitarNaCaixa(QWidget* janela, const char* nome, const QString& texto) {
    auto* caixa = controle<QLineEdit>(janela, nome);
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, texto);
}

INSTANTIATE_TEST_SUITE_P(
    CaixasECadastro, RecusaLevaAoControleCasosTest,
    testing::Values(
        Caso{"CEP do responsável que não é um CEP",
             [](Database& db) {
                 declaracaoGeral(db);
                 db.execute("UPDATE Contribuinte SET dsEndereco = 'Rua A', nuEndereco = '10', dsBairro = 'Centro', "
                            "nuCEP = 40000123, nuTelefone = '7133334444'");
                 db.execute("UPDATE Declaracao SET nmResponsavelInformacao = 'Maria', nuCPFBaseResponsavel = "
                            "123456789, nuCPFDigitoResponsavel = 9, cdQualificacao = 3, dsEnderecoResp = 'Rua B', "
                            "nuEnderecoResp = '20', dsBairroResp = 'Barra', nuTelefoneResponsavel = '7133335555', "
                            "nuCEPResp = 'CEP 4000'");
             },
             QStringLiteral(" Esse valor vem da caixa \"CEP\" do quadro \"Representante Legal\" da janela "
                            "\"Declaração\" (botão \"Responsáveis pela Declaração\")."),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = casos(t);
                 c.abrirAreaCadastral(3, "cmdResponsaveis");
                 clicar(c.editor(), "cmdAlterar");
                 digitarNaCaixa(c.editor(), "txtCepResp", QStringLiteral("40000123"));
                 clicar(c.editor(), "cmdConfirmar");
             }},
        Caso{"observação com um caractere que o arquivo não leva",
             [](Database& db) {
                 declaracaoGeral(db);
                 db.execute("UPDATE Declaracao SET dsObservacao = ?", {QStringLiteral("Sr. Ődön")});
             },
             QStringLiteral(" Esse valor vem da caixa \"Observação\" da janela \"Observação\" (botão \"Observações\" "
                            "da janela \"Declaração\")."),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = casos(t);
                 c.abrirEditorNoMes(3);
                 ScriptedDialogs dialogos;
                 bool aberta = false;
                 dialogos.onDialog([&](QDialog& d) {
                     aberta = true;
                     auto* caixa = controle<QPlainTextEdit>(&d, "txtObservacao");
                     caixa->setFocus();
                     caixa->selectAll();
                     QTest::keyClicks(caixa, QStringLiteral("Sr. Odon"));
                     clicar(&d, "cmdFechar");
                     d.done(QDialog::Accepted);
                     return int(QDialog::Accepted);
                 });
                 clicar(c.editor(), "cmdObservacao");
                 EXPECT_TRUE(aberta);
             }},
        Caso{"nome fantasia mais longo que o campo",
             [](Database& db) {
                 declaracaoGeral(db);
                 db.execute("UPDATE Contribuinte SET dsEndereco = 'Rua A', nuEndereco = '10', dsBairro = 'Centro', "
                            "nuCEP = 40000123, nuTelefone = '7133334444', nmFantasia = ?",
                            {QString(101, QLatin1Char('F'))});
             },
             QStringLiteral("tem mais de 100 caracteres. Esse valor vem da caixa \"Nome Fantasia\" da janela "
                            "\"Cadastro de Contribuinte\"."),
             [](RecusaLevaAoControleTest&) {
                 frmContContribuinte cadastro;
                 digitarNaCaixa(&cadastro, "txtNomeFantasia", QStringLiteral("Fantasia"));
                 clicar(&cadastro, "cmdConfirmar");
                 EXPECT_EQ(cadastro.ContextoEdicao(), "INICIAL");
             }},
        // The provider's municipality and the accountant's state are lists
        // of the registries: the refusal names them so, and a pick mends them.
        Caso{"município do prestador que não é um código",
             [](Database& db) {
                 recebida(db, {});
                 db.execute("UPDATE Prestador SET dsMunicipioPrestador = 'ORVALINA', nuINMBasePrestador = 654321, "
                            "nuINMFilialPrestador = 1, nuINMDigitoPrestador = ?",
                            {CalcularDigitoINM(654321001)});
             },
             QStringLiteral("tem mais de 3 caracteres. Esse valor vem da lista \"Município\" da janela \"Cadastro de "
                            "Prestador\"."),
             [](RecusaLevaAoControleTest&) {
                 frmCadPrestador cadastro;
                 clicar(&cadastro, "cmdAlterar");
                 escolher(&cadastro, "cmbMunicipioPrestador", QStringLiteral("Orvalina"));
                 clicar(&cadastro, "cmdConfirmar");
                 EXPECT_EQ(cadastro.ContextoEdicao(), "INICIAL");
             }},
        Caso{"UF do contador que não é uma UF",
             [](Database& db) {
                 declaracaoGeral(db);
                 inserirContador(db, QStringLiteral("João"), 12345678, 90, QStringLiteral("BA"));
                 db.execute("UPDATE Contador SET sgUF = 'BAH'");
                 db.execute("UPDATE Declaracao SET nuCRCBase = 12345678, nuCRCDigito = 90, sgUFCRC = 'BA'");
             },
             QStringLiteral("tem mais de 2 caracteres. Esse valor vem da lista \"UF\" do quadro \"Endereço\" da janela "
                            "\"Cadastro de Contador\"."),
             [](RecusaLevaAoControleTest&) {
                 frmCadContador cadastro;
                 escolher(&cadastro, "cmbUF", QStringLiteral("BA"));
                 clicar(&cadastro, "cmdConfirmar");
                 EXPECT_EQ(cadastro.ContextoEdicao(), "INICIAL");
             }},
        Caso{"opção sem movimento que não é Sim nem Não",
             [](Database& db) {
                 declaracaoGeral(db);
                 db.execute("UPDATE Contribuinte SET dsEndereco = 'Rua A', nuEndereco = '10', dsBairro = 'Centro', "
                            "nuCEP = 40000123, nuTelefone = '7133334444'");
                 db.execute("UPDATE Declaracao SET flSemMovimento = 'X'");
             },
             QStringLiteral(" Esse valor vem das opções \"Declaração sem Movimento ?\" da janela \"Declaração\" (botão "
                            "\"Contribuinte\")."),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = casos(t);
                 // A value that is neither shows "Não"; Alterar and Confirmar
                 // store the answer the options show.
                 c.abrirAreaCadastral(3, "cmdContribuinte");
                 EXPECT_TRUE(controle<QRadioButton>(c.editor(), "optSemMovimento_0")->isChecked());
                 clicar(c.editor(), "cmdAlterar");
                 clicar(c.editor(), "optSemMovimento_0");
                 clicar(c.editor(), "cmdConfirmar");
             }},
        // The revenue of a month's movement is set in three windows: the
        // refusal names each, and the general declaration's is the one here.
        Caso{"receita do movimento de três casas",
             [](Database& db) {
                 declaracaoGeral(db);
                 inserirLinha(db, "MovimentoEconomico", kChaveMes, chaveDe(kContribuinteEditor) + Params{2010, 3},
                              {{"sqMovimentoEconomico", 1}, {"vlMesAtual", 1000.555}, {"vlReceitaSujeitoRetencao", 0.0},
                               {"vlReceitaTributavel", 1000.555}, {"pcAliquotaISS", 2.0}, {"cdAtividade", 6201501},
                               {"flEstimativaMovEconomico", "N"}});
             },
             QStringLiteral(" Esse valor vem da caixa \"Receita Total na Competência\" da janela \"Declaração\" "
                            "(botão \"Movimento Econômico\"), da caixa \"(+) Receita Total Mensal\" da janela "
                            "\"Declaração\" de Educação (botão \"Movimento Econômico\") ou da caixa \"Receita Total\" "
                            "da janela \"Relação de Notas Fiscais Emitidas\""),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = casos(t);
                 c.abrirAreaPublico(3, "cmdMovimentoEconomico");
                 clicar(c.editor(), "cmdAlterar");
                 digitarNaCaixa(c.editor(), "txtReceita", QStringLiteral("1000,56"));
                 clicar(c.editor(), "cmdConfirmar");
             }},
        Caso{"inscrição imobiliária de dígito errado",
             [](Database& db) {
                 mapa(db, {}, {});
                 db.execute("UPDATE ServicoPrestado SET nuIncImobiliaria = ?", {inscricao(false)});
             },
             QStringLiteral("não é uma inscrição imobiliária válida. Esse valor vem da caixa \"Insc. Imobiliária\" da "
                            "janela \"Declaração\" (botão \"Serviço\")."),
             [](RecusaLevaAoControleTest& t) {
                 auto& c = casos(t);
                 c.abrirAreaPublico(4, "cmdServico");
                 clicar(c.editor(), "cmdAlterar");
                 digitarNaCaixa(c.editor(), "txtInscricaoImobiliaria", QString::number(inscricao(true)));
                 clicar(c.editor(), "cmdConfirmar");
             }}),
    [](const testing::TestParamInfo<Caso>& i) { return std::to_string(i.index); });

}  // namespace
}  // namespace kvo
