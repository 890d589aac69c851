#include "../delivery/FixturePendencias.h"
#include "core/db/BancoDados.h"
#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "delivery/ui/frmDecVerificarPendencias.h"
#include "platform/Protegido.h"
#include "platform/Shell.h"
#include "platform/ui/VisaoGrade.h"
#include "support/ScriptedDialogs.h"
#include "support/ShellGravado.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace kvo {
namespace {

using test::DeclaracaoPendencias;
using test::ShellGravado;

// What the window showed when it opened.
struct Visto {
    QString titulo;
    int linhas = -1;
    QString erros;
    QString avisos;
    QStringList primeira;
    QStringList ultima;
    QSize tamanho;
};

class VerificarPendenciasJanelaTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Shell::definir(&shell);
        principal = new mdiKvoContribuinte;
        principal->resize(1366, 768);
        principal->show();
        d = std::make_unique<DeclaracaoPendencias>(DeclaracaoPendencias{db()});
    }
    void TearDown() override {
        delete principal.data();
        Shell::definir(nullptr);
        DbTest::TearDown();
    }

    // The next modal window is read and closed with OK (or handled by `mais`).
    void verAoAbrir(Visto& v, std::function<void(QDialog&)> mais = {}) {
        dialogos.onDialog([&v, mais](QDialog& janela) {
            auto* f = qobject_cast<frmDecVerificarPendencias*>(&janela);
            EXPECT_NE(f, nullptr);
            if (!f) return int(QDialog::Rejected);
            GradeDesvinculada* g = f->grade();
            v.titulo = f->windowTitle();
            v.linhas = g->rowCount();
            v.erros = f->findChild<QLabel*>(QStringLiteral("lblErros"))->text();
            v.avisos = f->findChild<QLabel*>(QStringLiteral("lblAvisos"))->text();
            v.tamanho = f->size();
            if (v.linhas > 0) {
                v.primeira = {g->texto(0, 0), g->texto(0, 1)};
                v.ultima = {g->texto(v.linhas - 1, 0), g->texto(v.linhas - 1, 1)};
            }
            if (mais) mais(janela);
            f->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            return janela.result();
        });
    }

    QPointer<mdiKvoContribuinte> principal;
    test::ScriptedDialogs dialogos;
    ShellGravado shell;
    std::unique_ptr<DeclaracaoPendencias> d;
};

TEST_F(VerificarPendenciasJanelaTest, ShowsEveryRowOfTheCheckAndItsCounts) {
    d->criar();
    db().execute("UPDATE Contribuinte SET dsBairro = NULL, nuFax = NULL, dsEmail = NULL");
    const qint64 sq = d->servico(QStringLiteral("CS"), 5.0, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    const ListaPendencias esperada = VerificarPendencias(d->chave());

    Visto v;
    verAoAbrir(v, [](QDialog& janela) {
        janela.findChild<QPushButton*>(QStringLiteral("cmdAjuda"))->click();
    });
    frmDecVerificarPendencias janela(principal);
    EXPECT_TRUE(janela.Exibir(d->chave()));

    EXPECT_EQ(v.titulo, QStringLiteral("Verificar Declaração"));
    EXPECT_EQ(v.linhas, static_cast<int>(esperada.linhas.size()));
    EXPECT_EQ(v.erros, QStringLiteral("1"));
    EXPECT_EQ(v.avisos, QStringLiteral("2"));
    EXPECT_EQ(v.primeira, (QStringList{QStringLiteral("OK"), QStringLiteral("Razão Social do contribuinte preenchida.")}));
    EXPECT_EQ(v.ultima, (QStringList{QStringLiteral("OK"), QStringLiteral("Declaração sem movimento.")}));
    EXPECT_LE(v.tamanho.width(), principal->findChild<QMdiArea*>()->width());
    EXPECT_LE(v.tamanho.height(), principal->findChild<QMdiArea*>()->height());
    ASSERT_EQ(shell.enderecos.size(), 1);
    EXPECT_EQ(shell.enderecos.front().fragment(), QStringLiteral("topico-30"));
    // Loading gave the midnight service its stamp before the check.
    EXPECT_EQ(db().scalar("SELECT tsCriacao FROM ServicoPrestado WHERE sqServico = ?", {sq}).toString(),
              QStringLiteral("2024-03-05 00:00:01"));
}

TEST_F(VerificarPendenciasJanelaTest, MissingDeclarationOpensAnEmptyWindow) {
    msgs.expect(QStringLiteral("Não foi possível encontrar os dados da declaração."));
    Visto v;
    verAoAbrir(v);
    EXPECT_TRUE(frmDecVerificarPendencias(principal).Exibir(d->chave()));
    EXPECT_EQ(v.linhas, 0);
    EXPECT_EQ(v.erros, QStringLiteral("0"));
    EXPECT_EQ(v.avisos, QStringLiteral("0"));
}

TEST_F(VerificarPendenciasJanelaTest, DatabaseFailureIsReportedAndNoWindowIsShown) {
    d->criar();
    db().failNextMatching(QStringLiteral("FROM NotaFiscalEmitida"));
    msgs.expectContains(QStringLiteral("Injected failure"));
    // No dialog handler: showing the window would fail the test.
    EXPECT_FALSE(frmDecVerificarPendencias(principal).Exibir(d->chave()));
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(VerificarPendenciasJanelaTest, MenuAndButtonCheckTheDeclarationOpenInTheEditor) {
    d->criar();
    db().execute("UPDATE Contribuinte SET dsBairro = NULL");
    // The real editor, open on the declaration inside the main window.
    QPointer<frmDecDeclaracao> editor = frmDecDeclaracao::carregar();
    editor->Exibir(d->mm, d->aa, d->base, d->filial, d->digito, d->inm, d->inmFilial);
    ASSERT_EQ(formularioCarregado(QStringLiteral("frmDecDeclaracao")), editor.data());
    const ListaPendencias esperada = VerificarPendencias(d->chave());

    Visto menu;
    verAoAbrir(menu);
    QAction* entrada = principal->findChild<QAction*>(QStringLiteral("mnuDecVerificarPendencias"));
    ASSERT_TRUE(entrada->isEnabled());
    entrada->trigger();
    EXPECT_EQ(menu.erros, QStringLiteral("1"));
    EXPECT_EQ(menu.linhas, static_cast<int>(esperada.linhas.size()));

    Visto botao;
    verAoAbrir(botao);
    auto* cmd = principal->findChild<QToolButton*>(QStringLiteral("cmdVerificarPendencias"));
    ASSERT_TRUE(cmd->isEnabled());
    cmd->click();
    EXPECT_EQ(botao.linhas, menu.linhas);
    EXPECT_EQ(botao.erros, menu.erros);
    if (editor) editor->ContextoEdicao = QStringLiteral("INICIAL");
}

TEST_F(VerificarPendenciasJanelaTest, EditorKeysGoToTheCheckInItsOrder) {
    EstadoEditor editor;
    editor.PaaRef = 2024;
    editor.PmmRef = 7;
    editor.PnuINMBase = 100200;
    editor.PnuINMFilial = 3;
    editor.PnuCNPJCPFBase = 11222333;
    editor.PnuCNPJCPFFilial = 4;
    editor.PnuCNPJCPFDigito = 81;
    EXPECT_EQ(ChavePendenciaEditor(editor), (ChavePendencia{2024, 7, 100200, 3, 11222333, 4}));
}

// A message the grid cuts shows whole in its tip; a long one (wider than a
// line and a quarter of a wrapped label's, 80 average characters of the
// tip's font) in lines no wider than that line, broken at its blanks, never
// one line across the screen.
TEST_F(VerificarPendenciasJanelaTest, UmaMensagemLongaMostraSeEmLinhasNaDica) {
    d->criar();
    d->inserir(QStringLiteral("NotaFiscalEmitida"), {{QStringLiteral("stSituacaoNotaFiscal"), QStringLiteral("N")},
                                                     {QStringLiteral("pcAliquotaISS"), QStringLiteral("abc")},
                                                     {QStringLiteral("vlServicoNFiscalEmit"), QStringLiteral("abc")}});
    const QFontMetrics medida(QToolTip::font());
    const int largura = medida.averageCharWidth() * 80;
    int longas = 0;
    dialogos.onDialog([&](QDialog& janela) {
        janela.show();
        QApplication::processEvents();
        auto* visao = janela.findChild<VisaoGrade*>(QStringLiteral("tgrVerificadorPendencias"));
        GradeDesvinculada* g = visao->grade();
        for (int linha = 0; linha < g->rowCount(); ++linha) {
            const QString texto = g->texto(linha, 1);
            SCOPED_TRACE(texto.toStdString());
            visao->scrollTo(g->index(linha, 1));
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel")) w->hide();
            const QPoint ponto = visao->visualRect(g->index(linha, 1)).center();
            QHelpEvent pedido(QEvent::ToolTip, ponto, visao->viewport()->mapToGlobal(ponto));
            QApplication::sendEvent(visao->viewport(), &pedido);
            const QString dica = QToolTip::isVisible() ? QToolTip::text() : QString();
            if (!visao->textoCortado(g->index(linha, 1))) {
                EXPECT_EQ(dica, QString());
                continue;
            }
            if (medida.horizontalAdvance(texto) <= largura * 5 / 4) {
                EXPECT_EQ(dica, texto);
                continue;
            }
            ++longas;
            const QStringList linhas = dica.split(QLatin1Char('\n'));
            EXPECT_GT(linhas.size(), 1);
            for (const QString& l : linhas) EXPECT_LE(medida.horizontalAdvance(l), largura) << l.toStdString();
            EXPECT_EQ(linhas.join(QLatin1Char(' ')), texto);
        }
        janela.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        return janela.result();
    });
    frmDecVerificarPendencias janela(principal);
    EXPECT_TRUE(janela.Exibir(d->chave()));
    EXPECT_GE(longas, 1) << "no message wider than a line of a tip";
}

}  // namespace
}  // namespace kvo
