// A lost invoice entered in an issued-invoice grid, as the user does: "E"
// typed in the situation cell through the cell's own editor opens the lost
// invoice dialog, which takes the keyboard, is filled and closed with OK.
// The keyboard is then back in the grid of the window that opened it, from
// the service's invoice list as from the editor's own grid, never in a
// window behind.

#include "declaration/ui/AreaNotasEmitidas.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/FaixaExtraviada.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace kvo {
namespace {

using namespace kvo::test;

// Activates a window and waits, a bounded while, until the application
// takes it as its active window.
bool ativar(QWidget* janela) {
    janela->activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != janela; ++i) {
        QTest::qWait(5);
        if (i % 20 == 19) janela->activateWindow();
    }
    return QApplication::activeWindow() == janela;
}

class FocoAposNotaExtraviadaTest : public EditorNaPrincipalTest, public testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        if (notas) notas->CancelarOperacao();
        EditorNaPrincipalTest::TearDown();
    }
    int extraviadas() {
        return db().scalar("SELECT count(*) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal = 'E'").toInt();
    }

    TotaisNenhum totais;
    QPointer<frmNotaFiscalEmitida> notas;
};

TEST_P(FocoAposNotaExtraviadaTest, FocoVoltaAGradeDaJanelaQueAbriuODialogo) {
    const bool doServico = GetParam();
    const QString tipo = doServico ? "CC" : "SG";
    inserirContribuinte(db(), tipo);
    const ChaveDeclaracao chave = inserirDeclaracaoEditor(db(), 3, 2010, tipo);
    inserirAtividade(db(), 6201501);
    if (doServico)
        inserirServico(db(),
                       {{"stTipoServico", "CS"}, {"dsServico", "Obra CS"}, {"stTipoDeducaoMaterial", "N"},
                        {"pcAliquotaISS", 5.0}, {"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                        {"nuCNPJCPFDigitoCliente", 61}},
                       {chave}, {{"pcAliquotaISS", 5.0}});
    ASSERT_TRUE(ativar(principal));
    w = abrirEditor(3, 2010, totais);
    clicar(w, "cmdDadosFiscais");
    QWidget* janela = w;
    if (doServico) {
        // "Dados Fiscais do Serviço", then the service's invoice list.
        clicar(w, "cmdServico");
        clicar(w, "cmdNFEmitida");
        notas = frmNotaFiscalEmitida::aberta();
        ASSERT_TRUE(notas);
        notas->definirDialogos(nullptr);
        janela = notas;
    }
    auto* visao = controle<VisaoGrade>(janela, "tdbNotaFiscalEmitida");
    GradeDesvinculada& g = *visao->grade();
    DriverGrade d(g);
    clicar(janela, "cmdInserir");
    visao->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), visao);

    // The dialog as it runs: shown over the windows, active, the keyboard in
    // its boxes; filled and closed with OK.
    ScriptedDialogs dialogos;
    QPointer<QWidget> ativaSobODialogo;
    dialogos.onDialog([&](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Notas Fiscais Extraviadas");
        ativaSobODialogo = QApplication::activeWindow();
        dlg.show();
        EXPECT_TRUE(ativar(&dlg));
        controle<QLineEdit>(&dlg, "txtDtExtravio")->setFocus();
        EXPECT_TRUE(dlg.isAncestorOf(QApplication::focusWidget()));
        preencherFaixaExtraviada(dlg);
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    ASSERT_TRUE(d.digitar(g.linhaNova(), colunaNota::Situacao, "E"));
    dialogos.verify();
    ASSERT_EQ(extraviadas(), 3);
    EXPECT_EQ(ativaSobODialogo, principal.data());
    // The window system gives the activation back to the window the dialog
    // stood over; where it has not done so, the test does it.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != principal) ASSERT_TRUE(ativar(principal));
    EXPECT_EQ(QApplication::focusWidget(), visao)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    // The next Tab moves inside that window, never to the window behind.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(janela->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == janela);
}

INSTANTIATE_TEST_SUITE_P(Janelas, FocoAposNotaExtraviadaTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "RelacaoDoServico" : "GradeDoEditor");
                         });

}  // namespace
}  // namespace kvo
