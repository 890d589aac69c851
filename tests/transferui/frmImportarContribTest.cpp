// The taxpayer import window: which files it lists and how, its buttons,
// and importing the ticked files.

#include "../transfer/ArquivoContribuinteTeste.h"

#include "core/rules/ConsultaPrestador.h"
#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"
#include "transfer/ui/frmImportarContrib.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

class frmImportarContribTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(arquivos.isValid());
        definirConsultaPrestador(&consultaPrestadorBanco());
        principal = new mdiKvoContribuinte;
        principal->show();
    }
    void TearDown() override {
        delete principal.data();
        definirConsultaPrestador(nullptr);
        DbTest::TearDown();
    }
    frmImportarContrib* abrir() {
        principal->findChild<QAction*>("mnuFerImpContribuinte")->trigger();
        auto* j = qobject_cast<frmImportarContrib*>(formularioCarregado("frmImportarContrib"));
        EXPECT_NE(j, nullptr);
        return j;
    }
    QTreeWidget* lista(QWidget* j) { return j->findChild<QTreeWidget*>("lstImportacao"); }
    QPushButton* botao(QWidget* j, const char* nome) { return j->findChild<QPushButton*>(nome); }
    void gravar(const QString& nome, const QStringList& linhas) { gravarArquivo(arquivos.path(), nome, linhas); }

    QTemporaryDir arquivos;
    QPointer<mdiKvoContribuinte> principal;
};

TEST_F(frmImportarContribTest, ListsOnlyImportableFilesInOrderOfName) {
    Contribuinte beta;
    beta.razao = QStringLiteral("beta Serviços");
    Contribuinte alfa;
    alfa.razao = QStringLiteral("  Alfa Obras");
    alfa.cnpjBase = 11222333;
    alfa.inmBase = 654321;
    gravar(nomeArquivo(beta), montarArquivo(beta, {}));
    // A 19-character name: the INM comes from the file's third line.
    gravar(QStringLiteral("copia_do_alfa_1.KVO"),
           {linhaIB(alfa, QString(), QString()), QStringLiteral("H0100001"), linhaH01(alfa), QStringLiteral("F00004")});
    gravar(QStringLiteral("12345600199.kvo"), {linhaIB(beta).left(138)});
    gravar(QStringLiteral("12345600198.kvo"), {QStringLiteral("ID") + linhaIB(beta).mid(2)});
    gravar(QStringLiteral("12345600197.kvo"), {});
    gravar(QStringLiteral("1234560019.kvo"), {linhaIB(beta)});
    gravar(QStringLiteral("12345600196.txt"), {linhaIB(beta)});

    frmImportarContrib* j = abrir();
    EXPECT_EQ(j->windowTitle(), "Importação de Contribuintes");
    EXPECT_FALSE(principal->findChild<QAction*>("mnuFerramentas")->isEnabled());
    EXPECT_FALSE(botao(j, "cmdImportar")->isEnabled());
    j->escolherPasta(arquivos.path());

    QTreeWidget* l = lista(j);
    ASSERT_EQ(l->topLevelItemCount(), 2);
    const QStringList primeira = {"11.222.333/0001-95", "654.321/001-70", "--/----", "--/----", "05/03/2024",
                                  "Alfa Obras"};
    const QStringList segunda = {"12.345.678/0001-95", "123.456/001-70", "02/2024", "01/2024", "05/03/2024",
                                 QStringLiteral("beta Serviços")};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(l->topLevelItem(0)->text(c), primeira.at(c)) << c;
        EXPECT_EQ(l->topLevelItem(1)->text(c), segunda.at(c)) << c;
    }
    EXPECT_TRUE(botao(j, "cmdSelTodos")->isEnabled());
    EXPECT_TRUE(botao(j, "cmdSelNenhum")->isEnabled());

    // Ticks drive "Importar".
    l->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(botao(j, "cmdImportar")->isEnabled());
    botao(j, "cmdSelNenhum")->click();
    EXPECT_FALSE(botao(j, "cmdImportar")->isEnabled());
    botao(j, "cmdSelTodos")->click();
    EXPECT_TRUE(botao(j, "cmdImportar")->isEnabled());

    // A folder with nothing to import.
    QTemporaryDir vazia;
    j->escolherPasta(vazia.path());
    EXPECT_EQ(l->topLevelItemCount(), 0);
    for (const char* b : {"cmdImportar", "cmdSelTodos", "cmdSelNenhum"}) EXPECT_FALSE(botao(j, b)->isEnabled()) << b;

    botao(j, "cmdFechar")->click();
    EXPECT_TRUE(principal->findChild<QAction*>("mnuFerramentas")->isEnabled());
}

TEST_F(frmImportarContribTest, ImportsTheTickedFilesAndReportsSuccessOnlyWhenAllWent) {
    Contribuinte um;
    Contribuinte dois;
    dois.razao = QStringLiteral("Dois");
    dois.cnpjBase = 22333444;
    dois.cnpjDigito = 81;
    dois.inmBase = 222222;
    dois.inmDigito = 1;
    gravar(nomeArquivo(um), montarArquivo(um, secoesCompletas()));
    gravar(nomeArquivo(dois), montarArquivo(dois, {}));

    frmImportarContrib* j = abrir();
    j->escolherPasta(arquivos.path());
    QTreeWidget* l = lista(j);
    ASSERT_EQ(l->topLevelItemCount(), 2);
    botao(j, "cmdSelTodos")->click();
    msgs.expect("Os contribuintes selecionados foram importados com sucesso.");
    botao(j, "cmdImportar")->click();
    msgs.verify();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contribuinte").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Declaracao").toInt(), 2);

    // One file gone, the other refused by No: no success box, the list stays.
    ASSERT_TRUE(QFile::remove(QDir(arquivos.path()).filePath(nomeArquivo(dois))));
    msgs.expectContains(QStringLiteral("já está cadastrado"), Resposta::Nao);
    msgs.expect("Não foi possível encontrar o arquivo de importação do contribuinte.");
    botao(j, "cmdImportar")->click();
    msgs.verify();
    EXPECT_EQ(l->topLevelItemCount(), 2);
    EXPECT_TRUE(botao(j, "cmdImportar")->isEnabled());
}

TEST_F(frmImportarContribTest, OpensOnceInsideTheMainWindow) {
    frmImportarContrib* j = abrir();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(abrir(), j);
    EXPECT_EQ(principal->areaMdi()->subWindowList().size(), 1);
    EXPECT_TRUE(j->isVisible());
    QPointer<QWidget> janela = j;
    principal->areaMdi()->subWindowList().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
    EXPECT_TRUE(principal->findChild<QAction*>("mnuFerramentas")->isEnabled());
}

// On the screens the program is used at, the whole window is inside the
// main window's work area, its buttons whole: at 1366x768 at its full
// width, at 1024x768 narrowed to the work area (no button cut or off it).
TEST_F(frmImportarContribTest, CabeNaAreaDeTrabalhoDasTelasDeUso) {
    const struct {
        QSize tela;
        bool larguraInteira;
    } casos[] = {{QSize(1366, 768), true}, {QSize(1024, 768), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tela.width());
        principal->resize(c.tela);
        QCoreApplication::processEvents();
        frmImportarContrib* j = abrir();
        ASSERT_NE(j, nullptr);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QWidget* area = principal->areaMdi()->viewport();
        auto* moldura = qobject_cast<QMdiSubWindow*>(j->parentWidget());
        ASSERT_NE(moldura, nullptr);
        EXPECT_TRUE(area->rect().contains(moldura->geometry()))
            << moldura->geometry().right() << " > " << area->width();
        if (c.larguraInteira) EXPECT_EQ(j->width(), 1150);
        for (const char* nome : {"cmdImportar", "cmdSelTodos", "cmdSelNenhum", "cmdFechar", "cmdAjuda"}) {
            QPushButton* b = botao(j, nome);
            ASSERT_NE(b, nullptr);
            const QRect naArea(b->mapTo(area, QPoint(0, 0)), b->size());
            EXPECT_TRUE(area->rect().contains(naArea)) << nome;
            EXPECT_TRUE(j->rect().contains(QRect(b->mapTo(j, QPoint(0, 0)), b->size()))) << nome << " cut by the window";
        }
        moldura->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
