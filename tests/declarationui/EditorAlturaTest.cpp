// The editor inside the real main window at 1366x768 takes the height its
// areas need, so the taxpayer area shows whole without scrolling, and the
// width its grids need, so they show every column with its caption whole.

#include "core/rules/Documentos.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "platform/ui/VisaoGrade.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace kvo {
namespace {

using namespace kvo::test;

// The editor on an SG declaration of 03/2006 of a taxpayer with one activity.
class EditorAlturaTest : public EditorNaPrincipalTest {
protected:
    void abrirSG() {
        inserirContribuinte(db(), "SG", {{"nuINMDigito", CalcularDigitoINM(123456001)}});
        inserirDeclaracaoEditor(db(), 3, 2006, "SG");
        inserirLinha(db(), "AtividadeEconomicaContribuinte", kColunasContribuinte, chaveDe(kContribuinteEditor),
                     {{"cdAtividade", 6201501}});
        w = abrirEditor(3, 2006, totais);
    }
    TotaisNenhum totais;
};

TEST_F(EditorAlturaTest, EditorMostraAAreaDoContribuinteInteiraNaAreaDeTrabalho) {
    abrirSG();
    QApplication::processEvents();

    // As wide as the widest grid needs to show every column (its captions
    // whole), within the work area.
    EXPECT_GT(w->width(), 775);
    auto* rolagem = controle<QScrollArea>(w, "fraDadosCadastraisContribuinteRolagem");
    ASSERT_TRUE(rolagem->isVisible());
    EXPECT_EQ(rolagem->verticalScrollBar()->maximum(), 0) << "window " << w->height();
    EXPECT_TRUE(controle<QWidget>(w, "cmdPsqCNAE")->isVisible());
    // The bottom row sits under the frame and the window fits the work area.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QRect area = principal->areaMdi()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().bottom() << " " << area.bottom();
    auto* fechar = controle<QPushButton>(w, "cmdFechar");
    EXPECT_GT(fechar->y(), rolagem->parentWidget()->geometry().bottom());
    EXPECT_LE(fechar->geometry().bottom(), w->height());
    EXPECT_LE(fechar->geometry().right(), w->width());

    // The services-taken grid, the widest, shows all its columns.
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdNotasRecebidas");
    QApplication::processEvents();
    auto* grade = controle<VisaoGrade>(w, "tdbNotaFiscalRecebida");
    ASSERT_TRUE(grade->isVisible());
    EXPECT_EQ(grade->horizontalScrollBar()->maximum(), 0);
}

// Tab in the fiscal-data area follows the reading order: the area's buttons,
// the assistant, the grid, then the window's own buttons.
TEST_F(EditorAlturaTest, TabNosDadosFiscaisSegueAOrdemDeLeitura) {
    abrirSG();
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdNotasEmitidas");
    QApplication::processEvents();
    ASSERT_TRUE(controle<QWidget>(w, "tdbNotaFiscalEmitida")->isVisible());

    // The names of the controls Tab stops at, from the first sub-area button on.
    QStringList ordem;
    QWidget* inicio = controle<QWidget>(w, "cmdNotasEmitidas");
    QWidget* p = inicio;
    do {
        if (p->isVisible() && p->isEnabled() && (p->focusPolicy() & Qt::TabFocus) && w->isAncestorOf(p))
            ordem << p->objectName();
        p = p->nextInFocusChain();
    } while (p && p != inicio && ordem.size() < 500);
    const QStringList esperada{"cmdNotasEmitidas", "chkAssistentePreenchimento", "tdbNotaFiscalEmitida",
                               "cmdObservacao", "cmdFechar", "cmdAjuda"};
    qsizetype antes = -1;
    for (const QString& nome : esperada) {
        const qsizetype i = ordem.indexOf(nome);
        EXPECT_GT(i, antes) << nome.toStdString() << " in " << ordem.join(' ').toStdString();
        antes = i;
    }
}

}  // namespace
}  // namespace kvo
