#include "declaration/ExclusaoRegistros.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/LinhasNovaDeclaracao.h"
#include "support/TestDatabase.h"

#include <stdexcept>

namespace kvo {
namespace {

using namespace kvo::test;

class TotaisAnotados : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao& c, const QString& tipo) override {
        if (falhar) throw std::runtime_error("totais");
        chamadas << QStringLiteral("D %1 %2").arg(c.competencia.texto(), tipo);
    }
    void servico(const ChaveServicoDeclarado&, const QString&) override {}
    QStringList chamadas;
    bool falhar = false;
};

class ExclusaoRegistrosTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "CC");
        maio = inserirDeclaracaoEditor(db(), 5, 2009, "CC");
        abril = inserirDeclaracaoEditor(db(), 4, 2009, "CC");
    }
    void documento(const char* tabela, qint64 sq, const ChaveDeclaracao& d, QVariantMap extras = {}) {
        extras.insert("aaRef", d.competencia.aaRef);
        extras.insert("mmRef", d.competencia.mmRef);
        extras.insert("sqServico", sq);
        inserirLinha(db(), tabela, kColunasContribuinte, chaveDe(d.contribuinte), extras);
    }
    int contar(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }

    ChaveDeclaracao maio, abril;
    TotaisAnotados totais;
};

TEST_F(ExclusaoRegistrosTest, DocumentosDoServicoNoMesPorTabela) {
    struct Caso {
        const char* tabela;
        QVariantMap extras;
    };
    const Caso casos[] = {{"NotaFiscalEmitida", {{"nuNotaFiscalEmit", 1}}},
                          {"CupomEmitido", {{"nuContadorZ", 1}, {"nuMaquina", 1}}},
                          {"MovimentoEconomico", {{"sqMovimentoEconomico", 1}}},
                          {"NotaServicoSubEmpreitado", {{"nuNotaFiscalSubEmp", 1}}},
                          {"NotaFiscalMaterial", {{"nuNotaFiscalMaterial", 1}}}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabela);
        const qint64 sq = inserirServico(db(), {{"stTipoServico", "CS"}}, {maio, abril});
        documento(caso.tabela, sq, abril, caso.extras);
        // Documents of another month do not block the delete of this one.
        EXPECT_FALSE(ExisteDocumentosServico(db(), sq, maio.competencia));
        EXPECT_TRUE(ExisteDocumentosServico(db(), sq, abril.competencia));
        EXPECT_FALSE(ExcluirServicoDeclarado(db(), {abril, sq}, "CC", totais));
        EXPECT_TRUE(ExcluirServicoDeclarado(db(), {maio, sq}, "CC", totais));
        // Still declared in April: the service stays.
        EXPECT_EQ(db().scalar("SELECT count(*) FROM ServicoPrestado WHERE sqServico = ?", {sq}).toInt(), 1);
        EXPECT_EQ(db().scalar("SELECT count(*) FROM DeclaracaoServicoPrestado WHERE sqServico = ?", {sq}).toInt(), 1);
    }
    EXPECT_EQ(totais.chamadas.size(), 5);
    EXPECT_EQ(totais.chamadas.first(), "D 05/2009 CC");
}

TEST_F(ExclusaoRegistrosTest, ServicoSoDoMesSaiComOVinculo) {
    const qint64 sq = inserirServico(db(), {{"stTipoServico", "RF"}}, {maio});
    EXPECT_TRUE(ExcluirServicoDeclarado(db(), {maio, sq}, "CC", totais));
    EXPECT_EQ(contar("DeclaracaoServicoPrestado"), 0);
    EXPECT_EQ(contar("ServicoPrestado"), 0);
}

TEST_F(ExclusaoRegistrosTest, FalhaNoMeioDaExclusaoDeixaTudoNoLugar) {
    const qint64 sq = inserirServico(db(), {{"stTipoServico", "RF"}}, {maio});
    db().failNextMatching("DELETE FROM ServicoPrestado");
    EXPECT_THROW(ExcluirServicoDeclarado(db(), {maio, sq}, "CC", totais), DbError);
    EXPECT_EQ(contar("DeclaracaoServicoPrestado"), 1);
    EXPECT_EQ(contar("ServicoPrestado"), 1);

    // The movement row stays when the totals after its delete fail.
    inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef", "sqMovimentoEconomico"},
                 chaveDe(kContribuinteEditor) + Params{2009, 5, 1}, {});
    totais.falhar = true;
    EXPECT_THROW(ExcluirMovimento(db(), maio, 1, "CC", totais), std::runtime_error);
    EXPECT_EQ(contar("MovimentoEconomico"), 1);

    // The professionals row stays when the declaration's update fails.
    totais.falhar = false;
    inserirLinha(db(), "ProfissionaisHabilitados", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2009, 5}, {{"nuProfissionaisHabilitados", 2}});
    db().failNextMatching("UPDATE Declaracao SET vlTotalFaturado");
    EXPECT_THROW(ExcluirProfissionais(db(), maio, "SU", totais), DbError);
    EXPECT_EQ(contar("ProfissionaisHabilitados"), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_TRUE(totais.chamadas.isEmpty());
}

TEST_F(ExclusaoRegistrosTest, MovimentoEProfissionais) {
    for (int sq : {1, 2})
        inserirLinha(db(), "MovimentoEconomico",
                     kColunasContribuinte + QStringList{"aaRef", "mmRef", "sqMovimentoEconomico"},
                     chaveDe(kContribuinteEditor) + Params{2009, 5, sq}, {});
    ExcluirMovimento(db(), maio, 2, "ED", totais);
    EXPECT_EQ(db().scalar("SELECT sqMovimentoEconomico FROM MovimentoEconomico").toInt(), 1);

    db().execute("UPDATE Declaracao SET vlTotalFaturado = 10, vlReceitaSujeitoRetencao = 5");
    inserirLinha(db(), "ProfissionaisHabilitados", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2009, 5}, {{"nuProfissionaisHabilitados", 2}});
    ExcluirProfissionais(db(), maio, "SU", totais);
    EXPECT_EQ(contar("ProfissionaisHabilitados"), 0);
    EXPECT_EQ(db().scalar("SELECT vlTotalFaturado + vlReceitaSujeitoRetencao FROM Declaracao WHERE mmRef = 5").toDouble(), 0.0);
    // The other month keeps its figures.
    EXPECT_EQ(db().scalar("SELECT vlTotalFaturado FROM Declaracao WHERE mmRef = 4").toDouble(), 10.0);
    EXPECT_EQ(totais.chamadas, (QStringList{"D 05/2009 ED", "D 05/2009 SU"}));
}

TEST_F(ExclusaoRegistrosTest, DeclaracaoSoSemDadosFiscaisNemCompensacoes) {
    const int motivo = db().scalar("SELECT min(cdMotivoCompensacao) FROM MotivoCompensacao").toInt();
    inserirCompensacao(db(), kContribuinteEditor, 5, 2009, 1, 2009, motivo, "", 10.0, 0.0);
    EXPECT_FALSE(ExcluirDeclaracao(db(), maio));
    db().execute("DELETE FROM Compensacao");
    EXPECT_TRUE(ExcluirDeclaracao(db(), maio));
    EXPECT_EQ(contar("Declaracao"), 1);
    EXPECT_EQ(contar("Contribuinte"), 1);
}

TEST_F(ExclusaoRegistrosTest, PerguntaELinhaDaGradeAposExcluir) {
    EXPECT_EQ(perguntaExclusaoLinhas(0), "Deseja Excluir o registro selecionado?");
    EXPECT_EQ(perguntaExclusaoLinhas(1), "Deseja Excluir o registro selecionado?");
    EXPECT_EQ(perguntaExclusaoLinhas(2), "Deseja Excluir os registros selecionados?");
    // remembered row, rows left -> current row
    const int casos[][3] = {{2, 5, 2}, {4, 4, 3}, {7, 3, 2}, {0, 0, -1}, {3, 1, 0}};
    for (const auto& c : casos) EXPECT_EQ(linhaAposExclusao(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

}  // namespace
}  // namespace kvo
