// F1 opens the help at the topic of the control or window that has the
// focus, else at the general topic, inside the real main window at 1366x768.
// The key is pressed as the user presses it: on the window that has the
// focus, which hands it to its focused control. The help goes the way of
// every "Ajuda": the desktop's viewer (recorded here), or the program's own
// help window where the desktop has none.

#include "app/IniciarSistema.h"
#include "core/sessao/Ajuda.h"
#include "core/ui/frmAjuda.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/Shell.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/ShellGravado.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

namespace kvo {
namespace {

using namespace kvo::test;

std::string ancora(TopicoAjuda t) { return ancoraAjuda(t).toStdString(); }

class TeclaAjudaTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        Shell::definir(&shell);
        principal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    }
    void TearDown() override {
        definirJanelaAjuda({});
        Shell::definir(nullptr);
        EditorNaPrincipalTest::TearDown();
    }

    // F1 pressed with the focus on `controle`: the anchors the help was
    // opened at, in order, joined by blanks ("" when it was not opened).
    std::string f1(QWidget* controle) {
        if (!controle) return "<no control>";
        controle->setFocus(Qt::OtherFocusReason);
        if (!controle->hasFocus() && controle->window()->focusWidget() != controle)
            return "<" + controle->objectName().toStdString() + " takes no focus>";
        shell.enderecos.clear();
        QTest::keyClick(controle->window()->windowHandle(), Qt::Key_F1);
        QStringList ancoras;
        const QUrl documento = enderecoAjuda(TopicoAjuda::Indice).adjusted(QUrl::RemoveFragment);
        for (const QUrl& u : shell.enderecos) {
            EXPECT_EQ(u.adjusted(QUrl::RemoveFragment), documento);
            ancoras << u.fragment();
        }
        return ancoras.join(QLatin1Char(' ')).toStdString();
    }

    // `abrir` makes the program open a modal dialog, which runs for real (its
    // own event loop, the rest of the program blocked); `dentro` runs while
    // it is shown, and the dialog is then cancelled.
    void noDialogoModal(const std::function<void()>& abrir, const std::function<void(QDialog&)>& dentro) {
        bool aberto = false;
        dialogos.onDialog([&](QDialog& d) {
            QTimer::singleShot(0, &d, [&] {
                aberto = QApplication::activeModalWidget() == &d;
                dentro(d);
                d.reject();
            });
            return d.exec();
        });
        abrir();
        dialogos.verify();
        EXPECT_TRUE(aberto) << "no modal dialog";
    }
    void novaDeclaracao() { principal->findChild<QAction*>(QStringLiteral("mnuDecNova"))->trigger(); }

    ShellGravado shell;
    ScriptedDialogs dialogos;
    TotaisNenhum totais;
};

// In the editor the topic follows the area on show, on its boxes, grids and
// on the editor's own buttons alike.
TEST_F(TeclaAjudaTest, NoEditorOTopicoDaAreaEmUso) {
    inserirContribuinte(db(), "SG");
    inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    inserirAtividade(db(), 6201501);
    w = abrirEditor(3, 2010, totais);
    struct Caso {
        const char* area;  // the button that shows it; none for the area the editor opens on
        const char* controle;
        TopicoAjuda topico;
    };
    const Caso casos[] = {
        {nullptr, "txtEndereco", TopicoAjuda::AreaContribuinte},
        {nullptr, "cmdFechar", TopicoAjuda::AreaContribuinte},
        {"cmdResponsaveis", "txtNomeResponsavel", TopicoAjuda::Responsaveis},
        {"cmdDadosFiscais", "tdbNotaFiscalEmitida", TopicoAjuda::NotasEmitidas},
        {"cmdNotasRecebidas", "tdbNotaFiscalRecebida", TopicoAjuda::NotasRecebidas},
        {nullptr, "cmdAjuda", TopicoAjuda::NotasRecebidas},
        {"cmdResumo", "tdbResumoServicosGerais", TopicoAjuda::ResumoISSProprio},
        {"cmdISSRetido", "tdbISSRetido", TopicoAjuda::ResumoISSRetido},
        {"cmdDadosCadastrais", "txtEndereco", TopicoAjuda::AreaContribuinte},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.controle);
        if (c.area) clicar(w, c.area);
        EXPECT_EQ(f1(controle(w, c.controle)), ancora(c.topico));
    }
    EXPECT_EQ(w->ContextoEdicao, "INICIAL") << "F1 is no edit";
}

// A registry in the work area has its window's topic, on the box the
// program focuses for a new record and on a list's drop-down, which counts
// as the window of its list; the main window with no window in front opens
// the general topic, the one of "Tópicos".
TEST_F(TeclaAjudaTest, NumCadastroOTopicoDaJanelaENaPrincipalOGeral) {
    EXPECT_EQ(f1(principal->findChild<QMdiArea*>()), ancora(TopicoAjuda::Topicos));

    struct Caso {
        const char* menu;
        const char* janela;
        const char* primeira;  // the box a new record starts in
        TopicoAjuda topico;
    };
    const Caso casos[] = {
        {"mnuCadPrestador", "frmCadPrestador", "txtNomePrestador", TopicoAjuda::CadastroContadorPrestador},
        {"mnuCadContador", "frmCadContador", "txtNomeContador", TopicoAjuda::CadastroContadorPrestador},
        {"mnuCadContribuinte", "frmContContribuinte", "txtINM", TopicoAjuda::CadastroContribuinte},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        principal->findChild<QAction*>(QString::fromLatin1(c.menu))->trigger();
        QCoreApplication::processEvents();
        QWidget* janela = principal->findChild<QWidget*>(QString::fromLatin1(c.janela));
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(f1(controle(janela, "cmdFechar")), ancora(c.topico));
        QTest::mouseClick(controle(janela, "cmdInserir"), Qt::LeftButton);
        QWidget* foco = janela->focusWidget();
        ASSERT_NE(foco, nullptr);
        EXPECT_EQ(foco->objectName().toStdString(), c.primeira);
        EXPECT_EQ(f1(foco), ancora(c.topico));
        if (auto* municipios = janela->findChild<QComboBox*>(QStringLiteral("cmbMunicipioPrestador"))) {
            municipios->showPopup();
            ASSERT_TRUE(municipios->view()->isVisible());
            shell.enderecos.clear();
            QTest::keyClick(municipios->view(), Qt::Key_F1);
            ASSERT_EQ(shell.enderecos.size(), 1);
            EXPECT_EQ(shell.enderecos.front(), enderecoAjuda(c.topico));
            municipios->hidePopup();
        }
        clicar(janela, "cmdCancelar");
    }
}

// A modal dialog, running for real, has its own topic (the declaration's
// note too, which has no "Ajuda" button), and F1 presses none of its buttons.
// Where the desktop has no viewer, the program's help window opens over the
// dialog at the topic, as "Ajuda" does.
TEST_F(TeclaAjudaTest, NumDialogoModalOTopicoDoDialogo) {
    noDialogoModal([this] { novaDeclaracao(); }, [this](QDialog& d) {
        EXPECT_EQ(f1(controle(&d, "cmbMes")), ancora(TopicoAjuda::NovaDeclaracao));
        EXPECT_EQ(f1(controle(&d, "cmdOK")), ancora(TopicoAjuda::NovaDeclaracao));
    });

    shell.abre = false;
    instalarAberturasJanelas();
    noDialogoModal([this] { novaDeclaracao(); }, [this](QDialog& d) {
        EXPECT_EQ(f1(controle(&d, "cmbAno")), ancora(TopicoAjuda::NovaDeclaracao)) << "the desktop is asked first";
        auto* ajuda = d.findChild<frmAjuda*>();
        ASSERT_NE(ajuda, nullptr) << "the help window is not over the dialog";
        EXPECT_TRUE(ajuda->isVisible());
        EXPECT_EQ(ajuda->documento()->source().fragment().toStdString(), ancora(TopicoAjuda::NovaDeclaracao));
        ajuda->close();
    });
    shell.abre = true;

    inserirContribuinte(db(), "SG");
    inserirDeclaracaoEditor(db(), 3, 2010, "SG");
    w = abrirEditor(3, 2010, totais);
    noDialogoModal([this] { clicar(w, "cmdObservacao"); }, [this](QDialog& d) {
        EXPECT_EQ(f1(controle(&d, "txtObservacao")), ancora(TopicoAjuda::Observacao));
        EXPECT_EQ(f1(controle(&d, "cmdLimpar")), ancora(TopicoAjuda::Observacao));
        EXPECT_TRUE(d.isVisible()) << "F1 closed the dialog";
    });
}

}  // namespace
}  // namespace kvo
