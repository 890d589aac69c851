#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecCompensacao.h"
#include "platform/DbError.h"
#include "platform/Protegido.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QLabel>

namespace kvo {
namespace {

using namespace kvo::test;

const ChaveDeclaracao kDeclaracao{kContribuinteEditor, {2006, 3}};

class frmDecCompensacaoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinte(db(), "SG");
        inserirDeclaracaoEditor(db(), 3, 2006, "SG");
        definirRelatorErroBanco([this](const DbError& e) { erros << e.number(); });
        janela = std::make_unique<frmDecCompensacao>(nullptr);
        tester = std::make_unique<QAbstractItemModelTester>(&janela->grade());
    }
    void TearDown() override {
        tester.reset();
        if (janela) janela->ContextoEdicao = "INICIAL";
        janela.reset();
        definirRelatorErroBanco({});
        DbTest::TearDown();
    }
    void abrir(double issProprio = 1000) {
        ASSERT_TRUE(janela->carregar(kDeclaracao, issProprio));
        janela->show();
    }
    QString rotulo(const char* nome) { return controle<QLabel>(janela.get(), nome)->text(); }
    QStringList guardadas() {
        QStringList l;
        Recordset rs = db().query("SELECT * FROM Compensacao ORDER BY aaRefCompensacao, mmRefCompensacao");
        for (int i = 0; i < rs.recordCount(); ++i)
            l << QStringLiteral("%1/%2 %3 %4 %5 '%6'")
                     .arg(rs.value(i, "mmRefCompensacao").toInt())
                     .arg(rs.value(i, "aaRefCompensacao").toInt())
                     .arg(rs.value(i, "vlACompensar").toDouble())
                     .arg(rs.value(i, "vlCompensado").toDouble())
                     .arg(rs.value(i, "cdMotivoCompensacao").toInt())
                     .arg(rs.value(i, "dsOutroMotivo").toString());
        return l;
    }

    std::unique_ptr<frmDecCompensacao> janela;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QList<int> erros;
};

TEST_F(frmDecCompensacaoTest, InsereAlteraEExcluiComTotais) {
    abrir();
    DriverGrade grade(janela->grade());
    EXPECT_EQ(janela->ContextoEdicao, "NEXCLUSAO");
    EXPECT_EQ(rotulo("lblTotalACompensar"), "");
    EXPECT_EQ(rotulo("lblCompensado"), "");
    EXPECT_FALSE(ligado(janela.get(), "cmdExcluir"));

    clicar(janela.get(), "cmdInserir");
    EXPECT_TRUE(janela->blnInserindo);
    // The month typed as digits gets its slash; the other motive's text is
    // dropped when the motive is not 8.
    ASSERT_TRUE(grade.digitarLinhaNova({"022006", "150,5", "100", ""}));
    janela->grade().editarCelula(janela->grade().linhaNova(), 3, 2);
    EXPECT_EQ(janela->ContextoEdicao, "CONFIRMACAO");
    EXPECT_FALSE(ligado(janela.get(), "cmdFechar"));
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_EQ(guardadas(), QStringList{"2/2006 150.5 100 2 ''"});
    EXPECT_FALSE(janela->blnInserindo);
    EXPECT_EQ(janela->ContextoEdicao, "INICIAL");
    EXPECT_EQ(rotulo("lblTotalACompensar"), "150,50");
    EXPECT_EQ(rotulo("lblCompensado"), "100,00");
    EXPECT_EQ(grade.textosLinha(0), (QStringList{"02/2006", "150,50", "100,00", "Pagamento a Maior", ""}));

    // A second credit with motive 8 and its text (quotes removed), then a
    // change of the first row's amount.
    clicar(janela.get(), "cmdInserir");
    const int nova = janela->grade().linhaNova();
    ASSERT_TRUE(grade.digitarLinhaNova({"01/2006", "20", "20"}));
    janela->grade().editarCelula(nova, 3, 8);
    janela->grade().editarCelula(nova, 4, "Acordo \"judicial\"");
    clicar(janela.get(), "cmdConfirmar");
    ASSERT_TRUE(grade.digitar(1, 2, "150,5"));
    ASSERT_TRUE(grade.confirmar());
    EXPECT_EQ(guardadas(), (QStringList{"1/2006 20 20 8 'Acordo judicial'", "2/2006 150.5 150.5 2 ''"}));
    EXPECT_EQ(rotulo("lblCompensado"), "170,50");

    // Delete: "No" keeps the row, "Yes" deletes it.
    janela->grade().definirPosicao(1, 0);
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Nao);
    clicar(janela.get(), "cmdExcluir");
    EXPECT_EQ(guardadas().size(), 2);
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(janela.get(), "cmdExcluir");
    EXPECT_EQ(guardadas(), QStringList{"1/2006 20 20 8 'Acordo judicial'"});
    EXPECT_EQ(janela->grade().linhaAtual(), 0);
    EXPECT_EQ(rotulo("lblCompensado"), "20,00");

    // A failed delete is reported and the row stays.
    db().failNextMatching("DELETE FROM Compensacao");
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(janela.get(), "cmdExcluir");
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(guardadas().size(), 1);

    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(janela.get(), "cmdExcluir");
    EXPECT_TRUE(guardadas().isEmpty());
    EXPECT_EQ(janela->ContextoEdicao, "NEXCLUSAO");
    EXPECT_EQ(rotulo("lblCompensado"), "");
}

TEST_F(frmDecCompensacaoTest, LinhaRecusadaFicaEmEdicaoEDuplicadaVaiAoErro) {
    abrir();
    DriverGrade grade(janela->grade());
    clicar(janela.get(), "cmdInserir");
    ASSERT_TRUE(grade.digitarLinhaNova({"04/2006", "10", "5"}));
    janela->grade().editarCelula(janela->grade().linhaNova(), 3, 1);
    msgs.expect("Mês e Ano de Competência deve ser menor ou igual aos Mês e Ano da Competência da Declaração em aberto.");
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_TRUE(janela->grade().emEdicao());
    EXPECT_EQ(janela->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(grade.texto(janela->grade().linhaNova(), 0), "04/2006");
    ASSERT_TRUE(grade.digitar(janela->grade().linhaNova(), 0, "03/2006"));
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_EQ(guardadas().size(), 1);

    // The same credit month and motive again: refused by the key, reported.
    clicar(janela.get(), "cmdInserir");
    ASSERT_TRUE(grade.digitarLinhaNova({"03/2006", "1", "1"}));
    janela->grade().editarCelula(janela->grade().linhaNova(), 3, 1);
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_EQ(erros, QList<int>{erro::ChaveDuplicada});
    EXPECT_TRUE(janela->grade().emEdicao());
    EXPECT_EQ(guardadas().size(), 1);

    // Cancelar drops the new row and goes back to the last one.
    clicar(janela.get(), "cmdCancelar");
    EXPECT_FALSE(janela->grade().emEdicao());
    EXPECT_FALSE(janela->blnInserindo);
    EXPECT_EQ(janela->grade().linhaAtual(), 0);
    EXPECT_EQ(janela->ContextoEdicao, "INICIAL");
}

TEST_F(frmDecCompensacaoTest, FecharRespeitaOLimiteDoISSProprio) {
    db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "aaRef, mmRef, aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, vlACompensar, vlCompensado, "
                 "dsOutroMotivo) VALUES (?,?,?,?,?,2006,3,2006,1,1,200,100.01,'')",
                 chaveDe(kContribuinteEditor));
    // 70,00 due after 30,00 compensated: 100,00 before compensations.
    abrir(70.0 + 30.0);
    janela->AlterarRegistro();
    msgs.expect("Confirme ou Cancele a Operação.");
    janela->reject();
    EXPECT_TRUE(janela->isVisible());
    clicar(janela.get(), "cmdCancelar");
    msgs.expect("Impossível Fechar Compensação. O Total da Compensação deve ser menor ou igual ao Total do ISS "
                "Próprio Devido na Declaração.");
    clicar(janela.get(), "cmdFechar");
    EXPECT_TRUE(janela->isVisible());

    DriverGrade grade(janela->grade());
    ASSERT_TRUE(grade.digitar(0, 2, "100"));
    ASSERT_TRUE(grade.confirmar());
    clicar(janela.get(), "cmdFechar");
    EXPECT_FALSE(janela->isVisible());
}

TEST(MascaraCompetenciaTest, BarraDepoisDoMes) {
    EXPECT_EQ(mascararCompetencia("032006"), "03/2006");
    EXPECT_EQ(mascararCompetencia("03/2006"), "03/2006");
    EXPECT_EQ(mascararCompetencia("0320"), "03/20");
    EXPECT_EQ(mascararCompetencia("03"), "03");
    EXPECT_EQ(mascararCompetencia(""), "");
}

}  // namespace
}  // namespace kvo
