// The upgrade of a database of the first version that holds a construction
// firm's month: the steps correct and carry its data through every rebuild.

#include "AtualizacaoBancoSupport.h"

#include "core/upgrade/PropriedadeCampo.h"

namespace kvo::test {
namespace {

class DadosAntigosTest : public BaseTest {
protected:
    void SetUp() override {
        BaseTest::SetUp();
        Database& d = db();
        d.execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, dsRazaoSocial, "
                  "nuINMBase, nuINMFilial, stTipoServicoPrestado) VALUES (11111111, 1, 11, 'Construtora', 123456, 1, 'CC')");
        d.execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                  "stTipoServicoPrestado) VALUES (11111111, 1, 11, 2004, 3, 'CC')");
        const QString servico = "INSERT INTO ServicoPrestado (sqServico, stTipoServico, dtInicio, dtFinal, tsCriacao) "
                                "VALUES (?, ?, ?, ?, ?)";
        d.execute(servico, {1, "OC", "2004-03-15", "2004-04-10", "2004-03-15"});
        d.execute(servico, {2, "RF", "2004-03-01", "2004-03-31", "2004-03-15 00:00:00"});
        d.execute(servico, {3, "CS", "2004-03-01", "2004-05-31", "2004-03-16"});
        d.execute(servico, {4, "OP", "2004-03-01", "2004-03-31", "2004-03-15 10:00:00"});
        d.execute("INSERT INTO DeclaracaoServicoPrestado (sqServico, nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                  "aaRef, mmRef) VALUES (1, 11111111, 1, 11, 2004, 3)");
        const QString nota = "INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, "
                             "mmRef, sqServico, stSituacaoNotaFiscal, pcAliquotaISS, vlServicoNFiscalEmit, "
                             "vlISSNFiscalEmit, nuNotaFiscalEmit, cdTipoDocumento) VALUES (11111111, 1, 11, 2004, 3, 1, ?, 5, 1000, 0, ?, 1)";
        d.execute(nota, {"R", 123});
        d.execute(nota, {"P", 124});
        d.execute("DELETE FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 124");
        d.execute("INSERT INTO CupomEmitido (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                  "nuContadorZ, nuMaquina, nuInicial, nuFinal) VALUES (11111111, 1, 11, 2004, 3, 7, 8, 100, NULL)");
        d.execute("INSERT INTO MovimentoEconomico (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                  "flEscolaConveniada, vlReceitaTributavel, vlBolsaConcedida) VALUES (11111111, 1, 11, 2004, 3, 'S', 1000, 200)");
        d.execute("INSERT INTO CNAE (cdAtividade, dsAtividade) VALUES (1111111, 'Antiga'), (2222222, 'Nova')");
        d.execute("INSERT INTO AtividadeEconomicaContribuinte VALUES (11111111, 1, 11, 1111111, 'S')");
        // The 2004 file, loaded again once the table has its activity
        // columns, marks the old code inactive with its successor; with an
        // active code present, steps 42 and 43 have nothing to do.
        QFile arquivo2004(pasta() + QStringLiteral("/ATUALIZACAOCNAEKVO_10_08_2004.CNAE"));
        ASSERT_TRUE(arquivo2004.open(QIODevice::WriteOnly));
        carregar = [this](const QString& caminho) {
            if (caminho.endsWith(QLatin1String("2004.CNAE")) && db().columnExists("CNAE", "STATIVO")) {
                db().execute("UPDATE CNAE SET STATIVO = 'S' WHERE cdAtividade = 2222222");
                db().execute("UPDATE CNAE SET CDATIVIDADE_PARA = 2222222 WHERE cdAtividade = 1111111");
            }
            return true;
        };
        esperarCaixasCNAE({40, 50, 52});
    }
    QVariant valor(const QString& sql) { return db().scalar(sql); }
};

TEST_F(DadosAntigosTest, TheStepsCorrectAndKeepTheData) {
    ASSERT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    EXPECT_EQ(registrados(), faixa(1, 52, {42, 43}));
    EXPECT_EQ(db().query("PRAGMA foreign_key_check").recordCount(), 0);

    // 1: the withheld ISS of the other-services note is rate x value / 100.
    EXPECT_DOUBLE_EQ(valor("SELECT vlISSNFiscalEmit FROM NotaFiscalEmitida").toDouble(), 50.0);
    // 9: the registry number reaches every taxpayer table.
    EXPECT_EQ(valor("SELECT nuINMBase FROM NotaFiscalEmitida").toInt(), 123456);
    EXPECT_EQ(valor("SELECT nuINMFilial FROM MovimentoEconomico").toInt(), 1);
    EXPECT_EQ(valor("SELECT count(*) FROM Declaracao WHERE nuINMBase = 123456 AND FLOpcaoSimplesNacional = 'N' "
                    "AND FLOpcaoNFS = 'N'").toInt(), 1);
    // 3 and 47: the counters and the number keep their values as Double.
    EXPECT_EQ(valor("SELECT typeof(nuContadorZ) || nuContadorZ || nuMaquina || nuInicial || ifnull(nuFinal, '-') "
                    "FROM CupomEmitido").toString(), QStringLiteral("real7.08.0100.0-"));
    EXPECT_EQ(valor("SELECT typeof(nuNotaFiscalEmit) || nuNotaFiscalEmit FROM NotaFiscalEmitida").toString(),
              QStringLiteral("real123.0"));
    // The row counter survives the rebuilds: the next note is not numbered 2.
    EXPECT_EQ(valor("SELECT seq FROM sqlite_sequence WHERE name = 'NotaFiscalEmitida'").toInt(), 2);
    // 12, 13, 14: the renovation kind, the creation stamps, the end dates.
    const Recordset sp = db().query("SELECT stTipoServico, tsCriacao, dtFinal FROM ServicoPrestado ORDER BY sqServico");
    EXPECT_EQ(sp.value(0, "tsCriacao").toString(), QStringLiteral("2004-03-15 00:00:01"));
    EXPECT_EQ(sp.value(0, "dtFinal").toString(), QStringLiteral("2004-03-31"));
    EXPECT_EQ(sp.value(1, "stTipoServico").toString(), QStringLiteral("CS"));
    EXPECT_EQ(sp.value(1, "tsCriacao").toString(), QStringLiteral("2004-03-15 00:00:02"));
    EXPECT_EQ(sp.value(2, "tsCriacao").toString(), QStringLiteral("2004-03-16 00:00:01"));
    EXPECT_EQ(sp.value(2, "dtFinal").toString(), QStringLiteral("2004-05-31"));  // not a per-month kind
    EXPECT_EQ(sp.value(3, "tsCriacao").toString(), QStringLiteral("2004-03-15 10:00:00"));
    // 26 and 30: the movement row is number 1; scholarships leave the taxable revenue.
    EXPECT_EQ(valor("SELECT sqMovimentoEconomico || ':' || vlReceitaTributavel FROM MovimentoEconomico").toString(),
              QStringLiteral("1:800.0"));
    // 21: four bands of 2003 and four of 2004.
    EXPECT_EQ(valor("SELECT count(*) FROM ISSUniProfissional WHERE aaRef = 2003").toInt(), 4);
    EXPECT_EQ(valor("SELECT count(*) FROM ISSUniProfissional WHERE aaRef = 2004").toInt(), 4);
    // 41: the successor joins as principal; the old code is no longer principal.
    const Recordset aec = db().query("SELECT cdAtividade, flAtividadePrincipal, nuINMBase FROM "
                                     "AtividadeEconomicaContribuinte ORDER BY cdAtividade");
    ASSERT_EQ(aec.recordCount(), 2);
    EXPECT_EQ(aec.value(0, "flAtividadePrincipal").toString(), QStringLiteral("N"));
    EXPECT_EQ(aec.value(1, "cdAtividade").toInt(), 2222222);
    EXPECT_EQ(aec.value(1, "flAtividadePrincipal").toString(), QStringLiteral("S"));
    EXPECT_EQ(aec.value(1, "nuINMBase").toInt(), 123456);
    // 9, 11, 17: field properties.
    EXPECT_TRUE(ExistePropriedade("Aliquota", "pcAliquota", "DecimalPlaces"));
    EXPECT_FALSE(ExistePropriedade("Aliquota", "pcAliquota", "decimalplaces"));
    EXPECT_EQ(db().scalar("SELECT vlPropriedade FROM PropriedadeCampo WHERE nmTabela = 'NotaFiscalRecebida' "
                          "AND nmCampo = 'dtPagamentoNFiscalRec' AND nmPropriedade = 'Format'")
                  .toString(),
              QStringLiteral("Short Date"));
}

TEST_F(DadosAntigosTest, ASuccessorTheTaxpayerHasAlreadyIsNotAddedTwice) {
    db().execute("INSERT INTO AtividadeEconomicaContribuinte VALUES (11111111, 1, 11, 2222222, 'N')");
    ASSERT_EQ(AtualizarBancoDados(), ResultadoAtualizacao::Concluida);
    EXPECT_EQ(valor("SELECT group_concat(cdAtividade || flAtividadePrincipal) FROM "
                    "(SELECT * FROM AtividadeEconomicaContribuinte ORDER BY cdAtividade)").toString(),
              QStringLiteral("1111111N,2222222N"));
}

}  // namespace
}  // namespace kvo::test
