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

}  // namespace
}  // namespace kvo
