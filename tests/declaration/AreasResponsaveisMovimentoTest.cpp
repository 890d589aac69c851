/*
 * Tests four areas of a declaration: its responsible persons, the general economic-movement rows,
 * the education movement rows and the uni-professional summary. Each area's validation returns the
 * first rule broken, with its message and the box to focus or whether to cancel. Each calculation
 * returns formatted amounts. Each save writes columns of Declaracao, MovimentoEconomico or
 * ProfissionaisHabilitados. The fixture creates the editor's contributor, a declaration of month 3
 * of 2010 with type "SG", and a rate table of exactly 2, 3 and 5, which the rate rules read.
 * Validation tests are tables: each case starts from valid fields, changes something and expects
 * one message or none.
 */
#include "core/rules/NumeroInteiro.h"
#include "declaration/GravacaoProfissionais.h"
#include "declaration/GravacaoResponsaveis.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/MovimentoEconomico.h"
#include "declaration/MovimentoEducacao.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

using namespace kvo::test;

// The key every save and check uses, matching the declaration the fixture inserts for month 3 of
// 2010.
const ChaveDeclaracao kDeclaracao{kContribuinteEditor, {2010, 3}};

class AreasResponsaveisMovimentoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2010, "SG");
        // The rate table is emptied and refilled, so "3" passes and "2,5" fails whatever rows the
        // base data had.
        db().execute("DELETE FROM Aliquota");
        for (double a : {2.0, 3.0, 5.0}) db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (?)", {a});
    }
    // Reads a column with no WHERE clause; the fixture inserts only one declaration.
    QVariant declaracao(const char* coluna) {
        return db().scalar(QStringLiteral("SELECT %1 FROM Declaracao").arg(coluna));
    }
    // sq defaults to 1, the first row saved.
    QVariant movimento(const char* coluna, qint64 sq = 1) {
        return db().scalar(QStringLiteral("SELECT %1 FROM MovimentoEconomico WHERE sqMovimentoEconomico = ?").arg(coluna),
                           {sq});
    }
    // Inserts a general movement row for the declaration with the given rate and a revenue of 100;
    // the education rules treat its rate as already used.
    void inserirMovimento(qint64 sq, double aliquota) {
        inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3},
                     {{"sqMovimentoEconomico", sq}, {"pcAliquotaISS", aliquota}, {"vlMesAtual", 100.0}});
    }
    // After this call MotivoAliquotaEducacao accepts a 2% education row, as the end of the
    // education rules test shows.
    void atividade(qint64 codigo) {
        inserirAtividade(db(), codigo);
    }
};

// ---- responsible persons ----

CamposResponsaveis responsavelValido() {
    // A complete responsible person with a masked, valid CPF; each rule case breaks one field of
    // it.
    CamposResponsaveis c;
    c.nome = "Maria";
    c.cpf = "529.982.247-25";
    c.qualificacao = 2;
    c.endereco = "Rua A";
    c.numero = "10";
    c.bairro = "Centro";
    c.cep = "40.000-123";
    c.telefone = "7133334444";
    return c;
}

TEST_F(AreasResponsaveisMovimentoTest, ResponsaveisRegrasNaOrdemComFoco) {
    struct Caso {
        std::function<void(CamposResponsaveis&)> mudar;
        const char* mensagem;
        const char* foco;
    };
    // The cases follow the order in which the rules are checked; an empty foco means the rule
    // names no box to focus.
    const Caso casos[] = {
        {[](auto& c) { c.nome = "  "; }, "Campo Nome do Responsável é de preenchimento obrigatório.", "txtNomeResponsavel"},
        {[](auto& c) { c.cpf = ""; }, "Campo CPF é de preenchimento obrigatório.", ""},
        {[](auto& c) { c.cpf = "529.982.247-24"; }, "CPF inválido.", ""},
        {[](auto& c) { c.qualificacao = -1; }, "Campo Qualificação é de preenchimento obrigatório.", "cmbQualificacao"},
        {[](auto& c) { c.endereco = ""; }, "Campo Rua, Avenida, Praça... é de preenchimento obrigatório.", ""},
        {[](auto& c) { c.numero = ""; }, "Campo Número é de preenchimento obrigatório.", ""},
        {[](auto& c) { c.bairro = " "; }, "Campo Bairro é de preenchimento obrigatório.", ""},
        {[](auto& c) { c.cep = ""; }, "Campo CEP é de preenchimento obrigatório.", ""},
        {[](auto& c) { c.telefone = ""; }, "Campo Telefone é de preenchimento obrigatório.", "txtTelefoneResponsavel"},
        // The first broken rule is the one reported.
        {[](auto& c) { c.telefone = c.nome = ""; }, "Campo Nome do Responsável é de preenchimento obrigatório.",
         "txtNomeResponsavel"},
    };
    for (const Caso& caso : casos) {
        // Each case starts from the valid fields again, so only its own change is broken.
        CamposResponsaveis c = responsavelValido();
        caso.mudar(c);
        const auto r = ValidarAreaResponsaveis(c);
        ASSERT_TRUE(r.has_value()) << caso.mensagem;
        EXPECT_EQ(r->mensagem, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(r->foco, QString::fromLatin1(caso.foco)) << caso.mensagem;
    }
    // The mask is removed before the checks; building, e-mail and accountant have no rule.
    EXPECT_FALSE(ValidarAreaResponsaveis(responsavelValido()).has_value());
    CamposResponsaveis semMascara = responsavelValido();
    // The CPF without its mask is accepted as well.
    semMascara.cpf = "52998224725";
    EXPECT_FALSE(ValidarAreaResponsaveis(semMascara).has_value());
}

TEST_F(AreasResponsaveisMovimentoTest, ResponsaveisGravaColunasENulos) {
    CamposResponsaveis c = responsavelValido();
    // The apostrophe is dropped on saving, so the stored name is "Maria dAjuda".
    c.nome = "Maria d'Ajuda";
    c.email = "m@x.com";
    c.crc = "00012345-07";
    c.ufCRC = "BA";
    c.enderecoDiferente = true;
    GravarAreaResponsaveis(db(), kDeclaracao, c);
    EXPECT_EQ(declaracao("nmResponsavelInformacao"), "Maria dAjuda");
    // The CPF is split into a numeric base and check digits: 529982247 and 25. The CRC
    // "00012345-07" likewise becomes 12345 and 7, losing its leading zeros.
    EXPECT_EQ(declaracao("nuCPFBaseResponsavel").toLongLong(), 529982247);
    EXPECT_EQ(declaracao("nuCPFDigitoResponsavel").toInt(), 25);
    EXPECT_EQ(declaracao("nuCEPResp"), "40000123");
    EXPECT_EQ(declaracao("cdQualificacao").toInt(), 2);
    EXPECT_EQ(declaracao("flEndDiferenteAntResp"), "S");
    EXPECT_EQ(declaracao("nuCRCBase").toLongLong(), 12345);
    EXPECT_EQ(declaracao("nuCRCDigito").toInt(), 7);
    EXPECT_EQ(declaracao("sgUFCRC"), "BA");
    EXPECT_EQ(declaracao("dsEmailResp"), "m@x.com");

    // Cleared e-mail, CRC and state: Null.
    c.email = c.crc = c.ufCRC = " ";
    GravarAreaResponsaveis(db(), kDeclaracao, c);
    for (const char* coluna : {"dsEmailResp", "nuCRCBase", "nuCRCDigito", "sgUFCRC"})
        EXPECT_TRUE(declaracao(coluna).isNull()) << coluna;

    // A declaration that is gone: the engine's "no current record".
    try {
        // Month 1 of 2011 has no declaration, so the save throws; FAIL() is reached only if
        // nothing was thrown.
        GravarAreaResponsaveis(db(), {kContribuinteEditor, {2011, 1}}, c);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 3021);
    }
}

// ---- general movement ----

CamposMovimento movimentoValido() {
    CamposMovimento m;
    m.receita = "1.000,00";
    m.aliquota = "5,0";
    m.cdAtividade = 6201501;
    return m;
}

TEST_F(AreasResponsaveisMovimentoTest, MovimentoRegrasNaOrdem) {
    // The starting situation; a case changes its fields on a copy of it.
    const SituacaoMovimento sg{false, "SG", false};
    struct Caso {
        std::function<void(CamposMovimento&, SituacaoMovimento&)> mudar;
        const char* mensagem;  // nullptr: accepted
        bool cancelar = false;
    };
    // Traced cases: a retention of 1.000,01 against a revenue of 1.000,00 is refused, and an equal
    // retention passes. For a stored rate of 2,345, a typed "2,35" or "2,34" passes, while "2,4"
    // does not, and "2,35" against a stored 2,5 does not. Activity 0 passes only for type "AD". A
    // filled rate with simples is the only case here that asks to cancel.
    const Caso casos[] = {
        {[](auto&, auto& s) { s.semMovimento = true; },
         "Impossível Incluir Movimento Econômico em uma declaração sem movimento."},
        {[](auto& m, auto&) { m.cdAtividade = 0; }, "Campo Atividades Prestadas é de preenchimento obrigatório."},
        {[](auto& m, auto& s) { m.cdAtividade = 0; s.tipoServico = "AD"; }, nullptr},
        {[](auto& m, auto&) { m.receita = "0,00"; },
         "Campo Receita Total na Competência deve ser preenchido com valor diferente de 0(zero). Caso não haja "
         "movimento econômico cancele a operação e, sendo necessário, exclua o registro."},
        {[](auto& m, auto&) { m.receita = "1,2,3"; }, "Valor de Receita inválido."},
        {[](auto& m, auto&) { m.receitaSujeitaRetencao = "1,2,3"; }, "Valor de Receita Sujeita a Retenção inválido."},
        {[](auto& m, auto&) { m.receitaSujeitaRetencao = "1.000,01"; },
         "Receita Sujeita a Retenção deve ser menor que a Receita Total na Competência."},
        {[](auto& m, auto&) { m.receitaSujeitaRetencao = "1.000,00"; }, nullptr},
        {[](auto&, auto& s) { s.simples = true; }, "O campo Alíquota não deve ser preenchido.", true},
        {[](auto& m, auto& s) { s.simples = true; m.aliquota = ""; }, nullptr},
        {[](auto& m, auto& s) { s.simples = true; m.aliquota = "0,0"; }, nullptr},
        {[](auto& m, auto&) { m.aliquota = " "; }, "O campo Alíquota deve ser preenchido."},
        {[](auto& m, auto&) { m.aliquota = "2,5"; }, "Alíquota inválida. Selecione um valor da lista de alíquotas."},
        {[](auto& m, auto&) { m.aliquota = "3"; }, nullptr},
        // A rate of a third decimal an earlier version stored, typed again to
        // two as the export asks, stands beside the table; nothing else does.
        {[](auto& m, auto&) { m.aliquota = "2,35"; m.aliquotaGravada = 2.345; }, nullptr},
        {[](auto& m, auto&) { m.aliquota = "2,34"; m.aliquotaGravada = 2.345; }, nullptr},
        {[](auto& m, auto&) { m.aliquota = "2,4"; m.aliquotaGravada = 2.345; },
         "Alíquota inválida. Selecione um valor da lista de alíquotas."},
        {[](auto& m, auto&) { m.aliquota = "2,35"; m.aliquotaGravada = 2.5; },
         "Alíquota inválida. Selecione um valor da lista de alíquotas."},
        {[](auto& m, auto&) { m.estimativa = true; }, "O campo Alíquota não deve ser preenchido."},
        // A stored estimate row shown again (its rate box empty) saves again.
        {[](auto& m, auto&) { m.estimativa = true; m.aliquota = ""; }, nullptr},
    };
    for (const Caso& caso : casos) {
        CamposMovimento m = movimentoValido();
        SituacaoMovimento s = sg;
        caso.mudar(m, s);
        const auto r = ValidarMovimentoEconomico(db(), m, s);
        if (!caso.mensagem) {
            // gtest evaluates the streamed message only when the expectation fails, so r is read
            // only when it holds a value.
            EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
            continue;
        }
        ASSERT_TRUE(r.has_value()) << caso.mensagem;
        EXPECT_EQ(r->mensagem, QString::fromUtf8(caso.mensagem));
        // Cases that do not set cancelar expect false.
        EXPECT_EQ(r->cancelar, caso.cancelar) << caso.mensagem;
    }
}

TEST_F(AreasResponsaveisMovimentoTest, MovimentoRecalculaComOsValoresDaTela) {
    CamposMovimento m;
    // Three decimals are accepted in the calculation: 1234,567 gives the taxable "1.234,57" and,
    // at 5%, an ISS of "61,73".
    m.receita = "1234,567";
    m.aliquota = "5,0";
    CalculoMovimento r = CalcularMovimentoEconomico(m);
    EXPECT_TRUE(r.numerico);
    EXPECT_EQ(r.receitaTributavel, "1.234,57");
    EXPECT_EQ(r.totalISS, "61,73");
    m.receita = "1.000,00";
    m.receitaSujeitaRetencao = "1.000,00";
    // A retention equal to the revenue leaves 0,00 taxable and 0,00 ISS.
    r = CalcularMovimentoEconomico(m);
    EXPECT_EQ(r.receitaTributavel, "0,00");
    EXPECT_EQ(r.totalISS, "0,00");
    m.receitaSujeitaRetencao = "1,2,3";
    // A retention that is no number marks the result as not numeric and gives an ISS of "0,00".
    r = CalcularMovimentoEconomico(m);
    EXPECT_FALSE(r.numerico);
    EXPECT_EQ(r.totalISS, "0,00");
}

TEST_F(AreasResponsaveisMovimentoTest, MovimentoGravaInsereEAltera) {
    CamposMovimento m = movimentoValido();
    m.receitaSujeitaRetencao = "250,00";
    // No sequence number means insert: revenue 1000 minus retention 250 stores 750 taxable, at
    // rate 5, with flag "N".
    GravarMovimentoEconomico(db(), kDeclaracao, "SG", m, std::nullopt);
    EXPECT_EQ(movimento("vlMesAtual").toDouble(), 1000.0);
    EXPECT_EQ(movimento("vlReceitaTributavel").toDouble(), 750.0);
    EXPECT_EQ(movimento("vlReceitaSujeitoRetencao").toDouble(), 250.0);
    EXPECT_EQ(movimento("pcAliquotaISS").toDouble(), 5.0);
    EXPECT_EQ(movimento("flEstimativaMovEconomico"), "N");
    EXPECT_EQ(movimento("cdAtividade").toLongLong(), 6201501);
    EXPECT_TRUE(movimento("sqServico").isNull());
    EXPECT_TRUE(movimento("vlAtrasado").isNull());

    // Altered as an estimate of an "AD" declaration: no rate, no activity, no flag.
    m.estimativa = true;
    m.aliquota = "";
    m.receitaSujeitaRetencao = "";
    // Passing sequence 1 alters that row: the count stays 1. The empty retention is stored as 0,
    // so all 1000 is taxable, and an "AD" estimate stores Null rate, flag and activity.
    GravarMovimentoEconomico(db(), kDeclaracao, "AD", m, 1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM MovimentoEconomico").toInt(), 1);
    EXPECT_EQ(movimento("vlReceitaSujeitoRetencao").toDouble(), 0.0);
    EXPECT_EQ(movimento("vlReceitaTributavel").toDouble(), 1000.0);
    for (const char* coluna : {"pcAliquotaISS", "flEstimativaMovEconomico", "cdAtividade"})
        EXPECT_TRUE(movimento(coluna).isNull()) << coluna;
}

// ---- education movement ----

CamposMovimentoEducacao educacaoValida() {
    // All amounts zero except a forecast of 1.000,00 at 5%, so the taxable revenue of this set is
    // 1000.
    CamposMovimentoEducacao c;
    c.receitaMesesAnteriores = "0,00";
    c.receitaAntecipada = "0,00";
    c.previsaoReceitaTotalMensal = "1.000,00";
    c.valorTotalMensalInadimplentes = "0,00";
    c.valorTotalMensalBolsas = "0,00";
    c.valorTotalMensalDescontos = "0,00";
    c.receitaAntecipadaCompetencia = "0,00";
    c.receitaRetencaoEducacao = "0,00";
    c.aliquota = "5,0";
    return c;
}

TEST_F(AreasResponsaveisMovimentoTest, EducacaoFormulaDosExemplos) {
    CamposMovimentoEducacao c = educacaoValida();
    c.receitaMesesAnteriores = "100";
    c.previsaoReceitaTotalMensal = "1000";
    c.valorTotalMensalInadimplentes = "50";
    c.valorTotalMensalDescontos = "20";
    c.receitaRetencaoEducacao = "30";
    c.receitaAntecipada = "10";
    c.receitaAntecipadaCompetencia = "5";
    c.valorTotalMensalBolsas = "45";
    c.aliquota = "5";
    // Traced: 100 + 1000 + 10 − 50 − 20 − 30 − 5 − 45 = 960 taxable, and 5% of 960 is 48,00.
    CalculoMovimentoEducacao r = CalcularMovimentoEducacao(c);
    EXPECT_TRUE(r.calculado && r.numerico);
    EXPECT_EQ(r.receitaTributavel, "960,00");
    EXPECT_EQ(r.totalISS, "48,00");
    // Empty boxes count as 0; a text that is not a number gives only the ISS "0,00".
    c.valorTotalMensalBolsas = "";
    // An empty scholarship box counts as 0, adding its 45 back: 1005.
    EXPECT_EQ(CalcularMovimentoEducacao(c).receitaTributavel, "1.005,00");
    c.valorTotalMensalBolsas = "4,,5";
    r = CalcularMovimentoEducacao(c);
    EXPECT_FALSE(r.numerico);
    EXPECT_EQ(r.totalISS, "0,00");
    // Imune: nothing is recomputed.
    c.imune = true;
    EXPECT_FALSE(CalcularMovimentoEducacao(c).calculado);
}

TEST_F(AreasResponsaveisMovimentoTest, EducacaoRegrasNaOrdem) {
    // A 5% row with sequence 1 already exists, so saving the valid 5% fields is refused as a
    // duplicate unless that same row is being altered.
    inserirMovimento(1, 5.0);
    struct Caso {
        std::function<void(CamposMovimentoEducacao&, SituacaoMovimentoEducacao&)> mudar;
        const char* mensagem;  // nullptr: accepted
        // The sequence of the row being altered; that row is left out of the duplicate-rate check.
        std::optional<qint64> alterando = std::nullopt;
    };
    // Traced cases: for a partner school the scholarship box "0,00" still counts as not filled.
    // "3" is in the rate table but is refused for education. Imune needs rate 0 and cannot be
    // combined with simples. With simples, an empty rate passes.
    const Caso casos[] = {
        {[](auto&, auto& s) { s.semMovimento = true; },
         "Impossível Incluir Movimento Econômico em uma declaração sem movimento."},
        {[](auto& c, auto&) { c.conveniado = true; },
         "Campo Valor Total Mensal de Bolsas é de preenchimento obrigatório."},
        {[](auto& c, auto&) { c.conveniado = true; c.valorTotalMensalBolsas = "1,,0"; },
         "Valor Total Mensal de Bolsas inválido."},
        {[](auto& c, auto&) { c.previsaoReceitaTotalMensal = ""; },
         "Campo Previsão de Receita Total é de preenchimento obrigatório."},
        {[](auto& c, auto&) { c.previsaoReceitaTotalMensal = "1,,0"; },
         "Valor Previsão de Receita Total Mensal inválido."},
        {[](auto& c, auto&) { c.receitaMesesAnteriores = "1,,0"; }, "Valor Receita dos Meses Anteriores inválido."},
        {[](auto& c, auto&) { c.valorTotalMensalInadimplentes = ""; },
         "Campo Total Mensal de Inadimplentes é de preenchimento obrigatório."},
        {[](auto& c, auto&) { c.valorTotalMensalInadimplentes = "1,,0"; },
         "Valor Total Mensal de Inadimplentes inválido."},
        {[](auto& c, auto&) { c.valorTotalMensalDescontos = ""; },
         "Campo Total Mensal de Descontos é de preenchimento obrigatório."},
        {[](auto& c, auto&) { c.valorTotalMensalDescontos = "1,,0"; }, "Valor Total Mensal de Descontos inválido."},
        {[](auto& c, auto&) { c.receitaAntecipadaCompetencia = ""; },
         "Valor Receita Antecipada Competência inválido."},
        {[](auto& c, auto&) { c.aliquota = ""; }, "Campo Alíquota é de preenchimento obrigatório."},
        {[](auto& c, auto& s) { c.imune = true; s.simples = true; }, "Optantes do simples Nacional não podem ser Imune."},
        {[](auto& c, auto&) { c.imune = true; }, "Alíquota inválida. Aliquota deve ser Zero para Imune."},
        {[](auto& c, auto&) { c.imune = true; c.aliquota = "0,00"; }, nullptr},
        {[](auto& c, auto&) { c.aliquota = "3"; },
         "Alíquota inválida. Para serviço de Educação somente as aliquotas de 5 e 2% são permitidas."},
        {[](auto& c, auto&) { c.aliquota = "2,5"; },
         "Alíquota inválida. Para serviço de Educação somente as aliquotas de 5 e 2% são permitidas."},
        {[](auto& c, auto&) { c.aliquota = "2"; },
         "O Cadastro de Movimento Econômico com aliquota de 2% só é permitido para serviço de Educação com "
         "Atividade Prestada 8014-4/00 - Educação Infantil Pré ."},
        {[](auto&, auto&) {},
         "Já existe Movimento Econômico cadastrado com a aliquota de 5%. Selecione outra aliquota para continuar o "
         "cadastro."},
        {[](auto&, auto&) {}, nullptr, 1},
        {[](auto&, auto& s) { s.simples = true; },
         "Alíquota inválida. Aliquota deve ser Zero para Optantes do simples Nacional."},
        {[](auto& c, auto& s) { s.simples = true; c.aliquota = ""; }, nullptr},
    };
    for (const Caso& caso : casos) {
        CamposMovimentoEducacao c = educacaoValida();
        // A default-constructed situation; the cases set only semMovimento and simples on it.
        SituacaoMovimentoEducacao s;
        caso.mudar(c, s);
        const auto r = ValidarMovimentoEducacao(db(), kDeclaracao, c, s, caso.alterando);
        if (!caso.mensagem) {
            EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
            continue;
        }
        ASSERT_TRUE(r.has_value()) << caso.mensagem;
        EXPECT_EQ(r->mensagem, QString::fromUtf8(caso.mensagem));
    }
    // With activity 8512100 a 2% row passes.
    EXPECT_EQ(MotivoAliquotaEducacao(db(), kDeclaracao, 2.0, std::nullopt),
              QStringLiteral("O Cadastro de Movimento Econômico com aliquota de 2% só é permitido para serviço de "
                             "Educação com Atividade Prestada 8014-4/00 - Educação Infantil Pré ."));
    atividade(8512100);
    EXPECT_EQ(MotivoAliquotaEducacao(db(), kDeclaracao, 2.0, std::nullopt), QString());
}

TEST_F(AreasResponsaveisMovimentoTest, EducacaoGravaUmaLinhaPorAliquotaEContexto) {
    // With no rows the next sequence is 1.
    EXPECT_EQ(ProximoSequencialMovimento(db(), kDeclaracao), 1);
    CamposMovimentoEducacao c = educacaoValida();
    c.receitaAntecipada = "";
    // The derived box is set to a wrong value to show that the save works the taxable revenue out
    // itself: 1000 is stored.
    c.receitaTributavel = "-20,00";  // the derived box as last shown, before the total was left
    EXPECT_EQ(GravarMovimentoEducacao(db(), kDeclaracao, c, std::nullopt), 1);
    // The context after the first row is "INICIAL"; after the second it is "SOALTERACAO".
    EXPECT_EQ(ContextoMovimentoEconomico(db(), kDeclaracao), "INICIAL");
    EXPECT_EQ(movimento("vlReceitaAntecipada").toDouble(), 0.0);
    EXPECT_EQ(movimento("vlReceitaTributavel").toDouble(), 1000.0);
    EXPECT_EQ(movimento("flImuneServicoEducacao"), "N");
    EXPECT_EQ(movimento("flEscolaConveniada"), "N");
    for (const char* coluna : {"sqServico", "cdAtividade", "flEstimativaMovEconomico"})
        EXPECT_TRUE(movimento(coluna).isNull()) << coluna;

    // Imune as the click leaves it: taxable revenue and rate 0.
    c.imune = true;
    c.receitaTributavel = "0,00";
    c.aliquota = "0,00";
    // A new row takes sequence 2 and stores rate 0, taxable 0 and the imune flag "S".
    EXPECT_EQ(GravarMovimentoEducacao(db(), kDeclaracao, c, std::nullopt), 2);
    EXPECT_EQ(movimento("pcAliquotaISS", 2).toDouble(), 0.0);
    EXPECT_EQ(movimento("vlReceitaTributavel", 2).toDouble(), 0.0);
    EXPECT_EQ(movimento("flImuneServicoEducacao", 2), "S");
    EXPECT_EQ(ContextoMovimentoEconomico(db(), kDeclaracao), "SOALTERACAO");

    // Altering keeps the sequence; an empty rate is Null.
    c.aliquota = "";
    c.conveniado = true;
    // Altering row 2 returns 2; the empty rate becomes Null, and the next sequence stays 3.
    EXPECT_EQ(GravarMovimentoEducacao(db(), kDeclaracao, c, 2), 2);
    EXPECT_TRUE(movimento("pcAliquotaISS", 2).isNull());
    EXPECT_EQ(movimento("flEscolaConveniada", 2), "S");
    EXPECT_EQ(ProximoSequencialMovimento(db(), kDeclaracao), 3);
}

// The stored taxable revenue is worked out from the amounts, whatever the
// derived box shows.
TEST_F(AreasResponsaveisMovimentoTest, EducacaoGravaATributavelDosComponentes) {
    struct Caso {
        std::function<void(CamposMovimentoEducacao&)> mudar;
        double tributavel;
    };
    // Traced cases: a forecast of "1000,005" is rounded to the cent, 1000.01. An empty or
    // non-numeric box counts as 0, and imune gives 0.
    const Caso casos[] = {
        {[](auto&) {}, 1000.0},
        {[](auto& c) {  // the example of the formula
             c.receitaMesesAnteriores = "100";
             c.previsaoReceitaTotalMensal = "1000";
             c.valorTotalMensalInadimplentes = "50";
             c.valorTotalMensalDescontos = "20";
             c.receitaRetencaoEducacao = "30";
             c.receitaAntecipada = "10";
             c.receitaAntecipadaCompetencia = "5";
             c.valorTotalMensalBolsas = "45";
         },
         960.0},
        // Typed and not left: read as typed, the result to the cent.
        {[](auto& c) { c.previsaoReceitaTotalMensal = "1000,005"; }, 1000.01},
        {[](auto& c) { c.valorTotalMensalDescontos = ""; }, 1000.0},
        // A box that is no number is stored as 0 and counts as 0.
        {[](auto& c) { c.receitaRetencaoEducacao = "1,,0"; }, 1000.0},
        {[](auto& c) { c.imune = true; }, 0.0},
    };
    qint64 sq = 0;
    for (const Caso& caso : casos) {
        // The table is emptied for each case; the row is read back by the sequence the save
        // returns.
        db().execute("DELETE FROM MovimentoEconomico");
        CamposMovimentoEducacao c = educacaoValida();
        caso.mudar(c);
        // Set after the case's change, so every case saves with a wrong derived box.
        c.receitaTributavel = "-20,00";
        // sq only numbers the cases in failure messages.
        EXPECT_DOUBLE_EQ(ReceitaTributavelEducacao(c), caso.tributavel) << ++sq;
        const qint64 gravado = GravarMovimentoEducacao(db(), kDeclaracao, c, std::nullopt);
        EXPECT_DOUBLE_EQ(movimento("vlReceitaTributavel", gravado).toDouble(), caso.tributavel) << sq;
    }
}

// ---- uni-professional summary ----

CamposProfissionais profissionaisValidos() { return {"1.000,00", "1.000,00", "3"}; }

TEST_F(AreasResponsaveisMovimentoTest, ProfissionaisRegrasComFoco) {
    struct Caso {
        CamposProfissionais campos;
        const char* mensagem;
        const char* foco;
    };
    const Caso casos[] = {
        {{" ", "0", "3"}, "Total Faturado é de preenchimento obrigatório.", "txtTotalFaturado"},
        {{"1000", "", "3"}, "Faturado com ISS Retido por Terceiros é de preenchimento obrigatório.", "txtTotalFaturado"},
        {{"1,,0", "0", "3"}, "Campo Total Faturado inválido.", "txtTotalFaturado"},
        {{"1000", "1,,0", "3"}, "Campo Faturado com ISS Retido por Terceiros inválido.", "txtTotalFaturado"},
        {{"1.000,00", "1.000,01", "3"}, "Faturado com ISS Retido deve ser menor ou igual ao Total Faturado.",
         "txtTotalFaturado"},
        {{"1000", "0", "0"}, "Número de Profissionais é de preenchimento obrigatório.", "txtnuProfissionais"},
        {{"1000", "0", ""}, "Número de Profissionais é de preenchimento obrigatório.", "txtnuProfissionais"},
        // A count the delivery file and the export cannot carry.
        {{"1000", "0", "1.000.000.000"},
         "Número de Profissionais tem mais de 9 algarismos, que o arquivo de entrega não comporta.",
         "txtnuProfissionais"},
    };
    for (const Caso& caso : casos) {
        const auto r = ValidarResumoProfissionais(caso.campos);
        ASSERT_TRUE(r.has_value()) << caso.mensagem;
        EXPECT_EQ(r->mensagem, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(r->foco, QString::fromLatin1(caso.foco));
    }
    EXPECT_FALSE(ValidarResumoProfissionais(profissionaisValidos()).has_value());
}

TEST_F(AreasResponsaveisMovimentoTest, ProfissionaisGravaTotaisEISSPelasFaixas) {
    // The ISS per professional comes from the band the count falls in: 1 to 5 at 100,5, and 6 to
    // 999999999 at 80.
    db().execute("DELETE FROM ISSUniProfissional WHERE aaRef = 2010");
    db().execute("INSERT INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, vlISSUniProfissional, "
                 "aaRef) VALUES (1, 5, 100.5, 2010), (6, 999999999, 80, 2010)");
    CamposProfissionais c = profissionaisValidos();
    // Traced: 3 professionals fall in the first band, so 3 × 100,5 = 301,5. The last argument is
    // true for this first save and false for the later ones.
    GravarResumoProfissionais(db(), kDeclaracao, c, true);
    EXPECT_EQ(declaracao("vlTotalFaturado").toDouble(), 1000.0);
    EXPECT_EQ(declaracao("vlReceitaSujeitoRetencao").toDouble(), 1000.0);
    Recordset p = db().query("SELECT * FROM ProfissionaisHabilitados");
    ASSERT_EQ(p.recordCount(), 1);
    EXPECT_EQ(p.number("nuProfissionaisHabilitados"), 3.0);
    EXPECT_EQ(p.number("vlISS"), 301.5);

    // Altered: count and ISS only; a count with a comma (an earlier
    // version stored it so, and the box shows it untouched) is stored as the
    // box shows it, never rounded unseen, and its ISS is worked out from it.
    c = {"2.000,00", "10,00", "6,4"};
    // With false the existing row is updated: the count stays at one row, 6,4 falls in the second
    // band, and 6,4 × 80 = 512.
    GravarResumoProfissionais(db(), kDeclaracao, c, false);
    p.requery();
    ASSERT_EQ(p.recordCount(), 1);
    EXPECT_EQ(p.number("nuProfissionaisHabilitados"), 6.4);
    EXPECT_EQ(p.number("vlISS"), 512.0);
    // textoContagem keeps the comma of a fractional count and shows a whole count without
    // decimals.
    EXPECT_EQ(numero_inteiro::textoContagem(6.4), "6,4");
    EXPECT_EQ(numero_inteiro::textoContagem(3.0), "3");
    EXPECT_EQ(numero_inteiro::textoContagem(999999999.0), "999999999");
    EXPECT_EQ(declaracao("vlReceitaSujeitoRetencao").toDouble(), 10.0);

    // The professionals' row gone: the totals are written, then the failure.
    db().execute("DELETE FROM ProfissionaisHabilitados");
    c.totalFaturado = "3.000,00";
    // With no professionals' row left the save throws, but the declaration totals were already
    // written: 3000 is stored.
    EXPECT_THROW(GravarResumoProfissionais(db(), kDeclaracao, c, false), DbError);
    EXPECT_EQ(declaracao("vlTotalFaturado").toDouble(), 3000.0);
}

}  // namespace
}  // namespace kvo
