// The program's own help window, for a desktop where nothing opens the help
// document: every "Ajuda" shows the document there, at its topic.

#include "app/IniciarSistema.h"
#include "core/sessao/Ajuda.h"
#include "core/ui/frmAjuda.h"
#include "platform/Shell.h"
#include "support/PrincipalTeste.h"
#include "support/ShellGravado.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace kvo {
namespace {

class JanelaAjudaTest : public test::PrincipalTest {
protected:
    void SetUp() override {
        PrincipalTest::SetUp();
        shell.abre = false;  // no viewer on this desktop
        Shell::definir(&shell);
        instalarAberturasJanelas();
    }
    void TearDown() override {
        definirJanelaAjuda({});
        Shell::definir(nullptr);
        PrincipalTest::TearDown();
    }

    // The help windows open now.
    static QList<frmAjuda*> janelas() {
        QList<frmAjuda*> abertas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<frmAjuda*>(w); j && j->isVisible()) abertas << j;
        return abertas;
    }
    // The only help window open, checked.
    static frmAjuda* janelaUnica() {
        const QList<frmAjuda*> abertas = janelas();
        EXPECT_EQ(abertas.size(), 1);
        return abertas.value(0);
    }

    // Where the document's text for the anchor starts, in the browser's
    // scrolled coordinates; -1 when the document has no such anchor.
    static int topoDaAncora(QTextBrowser* b, const QString& ancora) {
        QTextDocument* d = b->document();
        for (QTextBlock bloco = d->begin(); bloco.isValid(); bloco = bloco.next())
            for (auto it = bloco.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(ancora))
                    return qRound(d->documentLayout()->blockBoundingRect(bloco).top());
        return -1;
    }
    // The browser shows the topic's page from its top: the topic's heading
    // is the first thing in view, unless the page is so near the end that
    // the document cannot scroll further.
    static void exibeTopico(QTextBrowser* b, TopicoAjuda t) {
        const int topo = topoDaAncora(b, ancoraAjuda(t));
        ASSERT_GE(topo, 0) << ancoraAjuda(t).toStdString();
        const QScrollBar* barra = b->verticalScrollBar();
        EXPECT_NEAR(barra->value(), qMin(topo, barra->maximum()), 2) << ancoraAjuda(t).toStdString();
        EXPECT_LE(topo - barra->value(), b->viewport()->height() / 2) << "heading out of view";
    }

    test::ShellGravado shell;
};

TEST_F(JanelaAjudaTest, SemVisualizadorAAjudaAbreNaJanelaDoProgramaNoTopico) {
    principal->findChild<QAction*>(QStringLiteral("mnuTopicosAjuda"))->trigger();
    EXPECT_EQ(shell.enderecos.size(), 1) << "the desktop is asked first";
    frmAjuda* janela = janelaUnica();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("KVO - Quarvelo: Ajuda"));
    EXPECT_EQ(janela->parentWidget(), principal.data()) << "closes with the program";
    EXPECT_TRUE(janela->isWindow());
    QTextBrowser* b = janela->documento();
    EXPECT_TRUE(b->isReadOnly());
    EXPECT_EQ(b->documentTitle(), QStringLiteral("KVO - Quarvelo: Ajuda"));
    EXPECT_EQ(b->source().toLocalFile(), enderecoAjuda(TopicoAjuda::Topicos).toLocalFile());
    EXPECT_GT(b->verticalScrollBar()->maximum(), 0) << "a page at a time, not the whole document";
    ASSERT_NO_FATAL_FAILURE(exibeTopico(b, TopicoAjuda::Topicos));

    // Each further request moves the same window to its topic.
    int anterior = b->verticalScrollBar()->value();
    for (TopicoAjuda t : {TopicoAjuda::AbrirDeclaracao, TopicoAjuda::Indice, TopicoAjuda::ServicoConstrucaoCivil,
                          TopicoAjuda::ResumoISSProprio, TopicoAjuda::Compensacao}) {
        SCOPED_TRACE(ancoraAjuda(t).toStdString());
        ExibirAjuda(t);
        ASSERT_EQ(janelaUnica(), janela);
        ASSERT_NO_FATAL_FAILURE(exibeTopico(b, t));
        EXPECT_NE(b->verticalScrollBar()->value(), anterior) << "did not move";
        anterior = b->verticalScrollBar()->value();
    }
    janela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janelas().isEmpty());
    ExibirAjuda(TopicoAjuda::Indice);
    frmAjuda* outra = janelaUnica();
    ASSERT_NE(outra, nullptr) << "opens again after being closed";
    exibeTopico(outra->documento(), TopicoAjuda::Indice);
}

// Help asked from a modal dialog opens over that dialog, where the user can
// read and scroll it while the dialog waits; the next request from the main
// window brings it back there.
TEST_F(JanelaAjudaTest, AjudaPedidaDeUmDialogoModalFicaSobreEle) {
    {
        QDialog dialogo(principal);
        dialogo.setWindowModality(Qt::ApplicationModal);
        dialogo.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialogo);
        ExibirAjuda(TopicoAjuda::Relatorios);
        frmAjuda* janela = janelaUnica();
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->parentWidget(), &dialogo);
        ASSERT_NO_FATAL_FAILURE(exibeTopico(janela->documento(), TopicoAjuda::Relatorios));
        dialogo.close();
    }
    EXPECT_TRUE(janelas().isEmpty()) << "went with its dialog";
    ExibirAjuda(TopicoAjuda::NovaDeclaracao);
    frmAjuda* janela = janelaUnica();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->parentWidget(), principal.data());
    ASSERT_NO_FATAL_FAILURE(exibeTopico(janela->documento(), TopicoAjuda::NovaDeclaracao));
}

// Where the help window stands on a screen: centred over its owner, no
// larger than the screen's free part and wholly inside it, whatever the
// owner's place (a dialog low on the screen, one off its edge).
TEST(PosicaoJanelaAjuda, DentroDaParteLivreDaTela) {
    const QRect livre1366(0, 0, 1366, 740);  // a panel of 28 at the bottom
    const QRect livre1024(0, 24, 1024, 744);  // a panel of 24 at the top
    const QSize ajuda(788, 596);              // 780x560 and its frame
    const struct {
        const char* caso;
        QRect livre;
        QRect dono;
        QSize tamanho;
    } casos[] = {
        {"no owner", livre1366, QRect(), ajuda},
        {"owner in the middle", livre1366, QRect(383, 200, 600, 300), ajuda},
        {"owner low on the screen", livre1366, QRect(383, 520, 600, 230), ajuda},
        {"owner off the right edge", livre1366, QRect(1200, 100, 400, 300), ajuda},
        {"owner above the panel", livre1024, QRect(100, 0, 300, 100), ajuda},
        {"taller than the screen", livre1024, QRect(100, 300, 300, 100), QSize(900, 900)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QRect r = posicaoNaTela(c.tamanho, c.dono, c.livre);
        EXPECT_TRUE(c.livre.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_EQ(r.size(), c.tamanho.boundedTo(c.livre.size()));
        // Centred over the owner where the screen leaves room.
        const QPoint centro = c.dono.isEmpty() ? c.livre.center() : c.dono.center();
        QRect ideal(QPoint(0, 0), r.size());
        ideal.moveCenter(centro);
        if (c.livre.contains(ideal)) EXPECT_EQ(r, ideal);
    }
}

// Opened from a dialog low on the screen (the backup restore), the help
// window stands wholly inside the free part of that screen.
TEST_F(JanelaAjudaTest, AjudaDeUmDialogoNoPeDaTelaFicaNaTela) {
    QDialog dialogo(principal);
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.resize(400, 200);
    const QRect livre = dialogo.screen()->availableGeometry();
    dialogo.move(livre.left() + 100, livre.bottom() - 220);
    dialogo.show();
    ExibirAjuda(TopicoAjuda::RestaurarCopiaSeguranca);
    frmAjuda* janela = janelaUnica();
    ASSERT_NE(janela, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(livre.contains(janela->frameGeometry()))
        << janela->frameGeometry().bottom() << " > " << livre.bottom();
    EXPECT_GE(janela->width(), qMin(700, livre.width() - 20)) << "room for a page of text";
    dialogo.close();
}

}  // namespace
}  // namespace kvo
