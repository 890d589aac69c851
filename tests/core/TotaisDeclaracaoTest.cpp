#include "core/BancoDados.h"
#include "core/TotaisDeclaracao.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

const char* kColunas[] = {"vlTotalFaturado",      "vlReceitaSujeitoRetencao", "vlBaseCalculoISSTotal",
                          "vlBaseCalculoProprio", "vlISSProprioDeclarado",    "vlISSTotal",
                          "vlISSRetidoTerceiro",  "vlBaseCalculoRetido",      "vlISSRetidoDeclarado",
                          "vlTotalNotaRecebida",  "vlMaterialTotal",          "vlSubEmpProdTotal"};

class TotaisTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!db().tableExists("Contribuinte")) {
            QFile f(QStringLiteral(KVO_FIXTURES_DIR "/esquema_final.sql"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            db().executeScript("DROP TABLE AtualizaDados");
            db().executeScript(QString::fromUtf8(f.readAll()));
            db().execute("INSERT OR IGNORE INTO TipoDocumento (cdTipoDocumento, dsTipoDocumento) VALUES (1, 'Nota Fiscal')");
        }
        db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                     "nuINMFilial, dsRazaoSocial) VALUES (12345678, 1, 95, 123456, 1, 'Teste')");
        chave.contribuinte = {12345678, 1, 95, 123456, 1};
        chave.competencia = {2024, 3};
    }

    void declaracao(const QString& tipo, const QVariantMap& extra = {}) {
        inserir("Declaracao", QVariantMap{{"stTipoServicoPrestado", tipo}}, extra);
    }
    // Inserts a row of the declaration with the given columns.
    void inserir(const QString& tabela, QVariantMap colunas, const QVariantMap& extra = {}) {
        for (auto it = extra.begin(); it != extra.end(); ++it) colunas.insert(it.key(), it.value());
        QStringList nomes{"aaRef", "mmRef", "nuCNPJCPFBase", "nuCNPJCPFFilial", "nuCNPJCPFDigito", "nuINMBase",
                          "nuINMFilial"};
        Params valores = chave.valores();
        for (auto it = colunas.begin(); it != colunas.end(); ++it) {
            nomes << it.key();
            valores << it.value();
        }
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i) marcas << "?";
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(','), marcas.join(',')),
                     valores);
    }
    void nota(const QString& situacao, double valor, double iss) {
        inserir("NotaFiscalEmitida", {{"stSituacaoNotaFiscal", situacao},
                                      {"vlServicoNFiscalEmit", valor},
                                      {"vlISSNFiscalEmit", iss},
                                      {"dtEmissaoNFiscalEmit", QDate(2024, 3, 10)},
                                      {"cdSerieNFiscalEmit", "A"},
                                      {"cdTipoDocumento", 1}});
    }
    void cupom(double base, double aliquota, const QVariant& estimativa, const QVariant& educacao = "N") {
        inserir("CupomEmitido", {{"vlBaseCalculoISSCupom", base},
                                 {"pcAliquotaISS", aliquota},
                                 {"flEstimativaCupomFiscal", estimativa},
                                 {"flServicoEducacao", educacao},
                                 {"dtReducaoZ", QDate(2024, 3, 10)},
                                 {"nuContadorZ", 1},
                                 {"nuMaquina", 1}});
    }
    double total(const char* coluna) {
        const QVariant v = db().scalar(QStringLiteral("SELECT %1 FROM Declaracao WHERE ").arg(coluna) +
                                           ChaveDeclaracao::filtro(),
                                       chave.valores());
        EXPECT_FALSE(v.isNull()) << coluna;
        return v.toDouble();
    }

    ChaveDeclaracao chave;
};

TEST_F(TotaisTest, DeclarationWithoutDocumentsGetsTwelveZeros) {
    for (const char* tipo : {"SG", "CC", "PP", "AD", "ED", "NP"}) {
        db().execute("DELETE FROM Declaracao");
        declaracao(tipo);
        AtualizarTotaisDeclaracao(chave, tipo);
        for (const char* c : kColunas) EXPECT_DOUBLE_EQ(total(c), 0.0) << tipo << " " << c;
    }
}

TEST_F(TotaisTest, GeneralServicesWorkedExample) {
    declaracao("SG");
    nota("P", 1000.00, 50.00);
    nota("D", 200.00, 10.00);
    cupom(200.00, 5, "N");
    AtualizarTotaisDeclaracao(chave, "SG");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1200.00);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 1200.00);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoProprio"), 1000.00);
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 50.00);
    EXPECT_DOUBLE_EQ(total("vlISSRetidoTerceiro"), 10.00);
    EXPECT_DOUBLE_EQ(total("vlReceitaSujeitoRetencao"), 200.00);
    EXPECT_DOUBLE_EQ(total("vlISSTotal"), 60.00);
}

// Where a note of each situation counts, by service type.
TEST_F(TotaisTest, SituationsCountWhereTheirTypeSays) {
    struct Caso { const char* tipo; const char* situacao; double faturado, baseTotal, baseProprio, retido; };
    const Caso casos[] = {
        {"SG", "P", 100, 100, 100, 0}, {"SG", "R", 100, 100, 0, 5}, {"SG", "U", 0, 0, 0, 0},
        {"SG", "I", 100, 0, 0, 0},     {"SG", "S", 100, 0, 0, 0},   {"SG", "N", 100, 0, 0, 0},
        {"SG", "L", 100, 0, 0, 0},     {"SG", "F", 0, 0, 0, 0},     {"SG", "C", 0, 0, 0, 0},
        {"SG", "E", 0, 0, 0, 0},       {"SG", "M", 0, 0, 0, 0},     {"SG", "T", 0, 0, 0, 0},
        {"SG", "A", 0, 0, 0, 0},       {"SG", "D", 0, 0, -100, 5},  {"AD", "U", 100, 100, 100, 0},
        {"ED", "U", 100, 100, 100, 0}, {"AD", "F", 0, 0, 0, 0},     {"ED", "I", 100, 0, 0, 0},
        {"AD", "D", 0, 0, -100, 5},    {"NP", "P", 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        db().execute("DELETE FROM NotaFiscalEmitida");
        db().execute("DELETE FROM Declaracao");
        declaracao(c.tipo);
        nota(c.situacao, 100, 5);
        AtualizarTotaisDeclaracao(chave, c.tipo);
        const std::string id = std::string(c.tipo) + "/" + c.situacao;
        EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), c.faturado) << id;
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), c.baseTotal) << id;
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoProprio"), c.baseProprio) << id;
        EXPECT_DOUBLE_EQ(total("vlISSRetidoTerceiro"), c.retido) << id;
    }
}

// Coupons by flag: an estimate coupon (or a Null estimate flag) counts in the
// invoiced total only; education coupons (or a Null education flag) count
// nowhere for "AD"/"ED".
TEST_F(TotaisTest, CouponFlagsDecideWhereTheyCount) {
    struct Caso { const char* tipo; QVariant estimativa, educacao; double faturado, baseProprio, issProprio; };
    const Caso casos[] = {
        {"SG", "N", "N", 200, 200, 10}, {"SG", "S", "N", 200, 0, 0}, {"SG", QVariant(), "N", 200, 0, 0},
        {"SG", "N", "S", 200, 200, 10}, {"ED", "N", "N", 200, 200, 10}, {"ED", "N", "S", 0, 0, 0},
        {"ED", "N", QVariant(), 0, 0, 0}, {"AD", "S", "N", 200, 0, 0},
    };
    for (const auto& c : casos) {
        db().execute("DELETE FROM CupomEmitido");
        db().execute("DELETE FROM Declaracao");
        declaracao(c.tipo);
        cupom(200, 5, c.estimativa, c.educacao);
        AtualizarTotaisDeclaracao(chave, c.tipo);
        const std::string id = std::string(c.tipo) + "/" + c.estimativa.toString().toStdString() + "/" +
                               c.educacao.toString().toStdString();
        EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), c.faturado) << id;
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoProprio"), c.baseProprio) << id;
        EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), c.issProprio) << id;
    }
}

TEST_F(TotaisTest, MovementByTypeAndEstimate) {
    declaracao("SG");
    inserir("MovimentoEconomico", {{"sqMovimentoEconomico", 1},
                                   {"vlReceitaTributavel", 1000},
                                   {"vlReceitaSujeitoRetencao", 300},
                                   {"pcAliquotaISS", 2},
                                   {"flEstimativaMovEconomico", "S"},
                                   {"vlMesAtual", 1300}});
    AtualizarTotaisDeclaracao(chave, "SG");
    // By estimate: the taxable revenue counts in neither base nor own ISS;
    // the withheld revenue still counts.
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1300);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 300);
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 0);
    EXPECT_DOUBLE_EQ(total("vlISSRetidoTerceiro"), 6);

    db().execute("UPDATE Declaracao SET stTipoServicoPrestado = 'ED'");
    db().execute("UPDATE MovimentoEconomico SET vlReceitaAntecipada = 50, vlAtrasado = NULL");
    AtualizarTotaisDeclaracao(chave, "ED");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1350);       // month + advance + overdue (Null as 0)
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 1300); // taxable + withheld
    EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 20);

    AtualizarTotaisDeclaracao(chave, "AD");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 1300);
    EXPECT_DOUBLE_EQ(total("vlBaseCalculoISSTotal"), 1300);
}

TEST_F(TotaisTest, ServicesTakenAndUniProfessional) {
    declaracao("SU", {{"vlTotalFaturado", 5000.0}, {"vlReceitaSujeitoRetencao", QVariant()}});
    inserir("NotaFiscalRecebida", {{"vlServicoNFiscalRec", 400},
                                   {"vlISSRetidoNFiscalRec", 20},
                                   {"flISSRetidoNFiscalRec", "S"},
                                   {"dtEmissaoNFiscalRec", QDate(2024, 3, 1)},
                                   {"cdTipoDocumento", 1}});
    inserir("NotaFiscalRecebida", {{"vlServicoNFiscalRec", 100},
                                   {"vlISSRetidoNFiscalRec", 0},
                                   {"flISSRetidoNFiscalRec", "N"},
                                   {"dtEmissaoNFiscalRec", QDate(2024, 3, 2)},
                                   {"cdTipoDocumento", 1}});
    inserir("ProfissionaisHabilitados", {{"nuProfissionaisHabilitados", 3}, {"vlISS", 270}});
    for (int vez = 0; vez < 2; ++vez) {
        AtualizarTotaisDeclaracao(chave, "SU");
        EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 5000);
        EXPECT_DOUBLE_EQ(total("vlReceitaSujeitoRetencao"), 0);
        EXPECT_DOUBLE_EQ(total("vlISSProprioDeclarado"), 270);
        EXPECT_DOUBLE_EQ(total("vlISSTotal"), 270);
        EXPECT_DOUBLE_EQ(total("vlBaseCalculoRetido"), 400);
        EXPECT_DOUBLE_EQ(total("vlISSRetidoDeclarado"), 20);
        EXPECT_DOUBLE_EQ(total("vlTotalNotaRecebida"), 500);
    }
    AtualizarTotaisDeclaracao(chave, "NP");
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 0);
    EXPECT_DOUBLE_EQ(total("vlTotalNotaRecebida"), 500);
    EXPECT_DOUBLE_EQ(total("vlISSRetidoDeclarado"), 20);
}

TEST_F(TotaisTest, UnknownTypeWritesNothingAndFailuresLeaveTheRow) {
    declaracao("XX");
    nota("P", 100, 5);
    AtualizarTotaisDeclaracao(chave, "XX");
    AtualizarTotaisDeclaracao(chave, "");
    EXPECT_TRUE(db().scalar("SELECT vlTotalFaturado FROM Declaracao").isNull());

    AtualizarTotaisDeclaracao(chave, "SG");
    db().failNextMatching("FROM NotaFiscalRecebida", 3078);
    db().execute("UPDATE NotaFiscalEmitida SET vlServicoNFiscalEmit = 999");
    EXPECT_THROW(AtualizarTotaisDeclaracao(chave, "SG"), DbError);
    EXPECT_DOUBLE_EQ(total("vlTotalFaturado"), 100);
}

}  // namespace
