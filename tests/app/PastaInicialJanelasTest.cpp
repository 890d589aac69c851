// Where the windows that write the declaration file, list the delivery
// receipts and keep the backups open their folder: never on the program's
// working folder (started from the repository, that is a tree whose build
// folder may be deleted), but where every folder chooser opens: on the
// folder last used in that window while it still exists, else on home (the
// backup window: on the data folder, where backups go by default).

#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "core/sessao/Formularios.h"
#include "delivery/ui/frmGravarArquivo.h"
#include "platform/Settings.h"
#include "reports/ui/frmProtocoloRecebimento.h"
#include "support/PrincipalTeste.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace kvo {
namespace {

class PastaInicialJanelasTest : public test::PrincipalTest {
protected:
    void SetUp() override {
        PrincipalTest::SetUp();
        ASSERT_TRUE(trabalho.isValid() && outra.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(trabalho.path());
    }
    void TearDown() override {
        QDir::setCurrent(anterior);
        PrincipalTest::TearDown();
    }
    // A click in the folder list of the backup window.
    static void escolherNaArvore(QWidget* j, const QString& pasta) {
        auto* arvore = j->findChild<QTreeView*>(QStringLiteral("dlbDiretorioCopiaSeguranca"));
        auto* modelo = qobject_cast<QFileSystemModel*>(arvore->model());
        const QModelIndex i = modelo->index(pasta);
        EXPECT_TRUE(i.isValid()) << pasta.toStdString();
        arvore->setCurrentIndex(i);
    }
    QWidget* abrirPeloMenu(const char* menu, const char* janela) {
        principal->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        QCoreApplication::processEvents();
        return qobject_cast<QWidget*>(formularioCarregado(QString::fromLatin1(janela)));
    }
    void fecharJanelas() {
        for (QMdiSubWindow* m : principal->areaMdi()->subWindowList()) m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir trabalho;  // the folder the program was started from
    QTemporaryDir outra;     // a folder the user picks
    QString anterior;
};

TEST_F(PastaInicialJanelasTest, AbremOndeAEscolhaDePastaAbreNuncaNaPastaDeTrabalho) {
    struct Caso {
        const char* nome;
        std::function<QWidget*()> abrir;
        std::function<QString(QWidget*)> pasta;
        std::function<void(QWidget*, const QString&)> escolher;  // as the user picks
        std::function<void(QWidget*)> fechar;
        QString padrao;
    };
    std::unique_ptr<frmRestaurarSalvarCopiaSeguranca> copia;
    const Caso casos[] = {
        {"frmGravarArquivo", [this] { return abrirPeloMenu("mnuDecGravarDeclaracao", "frmGravarArquivo"); },
         [](QWidget* j) { return static_cast<frmGravarArquivo*>(j)->pastaAtual(); },
         [](QWidget* j, const QString& p) { EXPECT_TRUE(static_cast<frmGravarArquivo*>(j)->escolherPasta(p)); },
         [this](QWidget*) { fecharJanelas(); }, QDir::homePath()},
        {"frmProtocoloRecebimento",
         [this] { return abrirPeloMenu("frmDecProtocolo", "frmProtocoloRecebimento"); },
         [](QWidget* j) { return static_cast<frmProtocoloRecebimento*>(j)->pastaArquivos(); },
         [](QWidget* j, const QString& p) { static_cast<frmProtocoloRecebimento*>(j)->escolherPasta(p); },
         [this](QWidget*) { fecharJanelas(); }, QDir::homePath()},
        {"frmRestaurarSalvarCopiaSeguranca",
         [&copia] {
             copia = std::make_unique<frmRestaurarSalvarCopiaSeguranca>();
             copia->configurar(QStringLiteral("SALVAR"));
             return static_cast<QWidget*>(copia.get());
         },
         [](QWidget* j) { return static_cast<frmRestaurarSalvarCopiaSeguranca*>(j)->pastaEscolhida(); },
         [](QWidget* j, const QString& p) { escolherNaArvore(j, p); },
         [&copia](QWidget*) { copia.reset(); }, Settings::pastaDados()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget* j = c.abrir();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(QDir(c.pasta(j)).absolutePath(), QDir(c.padrao).absolutePath());
        EXPECT_NE(QDir(c.pasta(j)).absolutePath(), QDir(trabalho.path()).absolutePath());

        // The user picks another folder; the window opens there next time.
        c.escolher(j, outra.path());
        c.fechar(j);
        j = c.abrir();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(QDir(c.pasta(j)).absolutePath(), QDir(outra.path()).absolutePath());
        c.fechar(j);
    }
}

// The backup and the restore window through the main window's menu: the
// folder the restore window browsed to is not where the backup window opens
// (it opens on the data folder until the user chooses another in it), and
// each opens again at the folder last chosen in it.
TEST_F(PastaInicialJanelasTest, ACopiaAbreNaPastaDeDadosOndeQuerQueARestauracaoTenhaIdo) {
    test::ScriptedDialogs dialogos;
    QTemporaryDir copias;
    ASSERT_TRUE(copias.isValid());
    const auto abrir = [&](const char* menu, const QString& esperada, const QString& escolher) {
        SCOPED_TRACE(menu);
        dialogos.onDialog([&](QDialog& d) {
            auto* j = dynamic_cast<frmRestaurarSalvarCopiaSeguranca*>(&d);
            EXPECT_NE(j, nullptr);
            if (!j) return int(QDialog::Rejected);
            EXPECT_EQ(QDir(j->pastaEscolhida()).absolutePath(), QDir(esperada).absolutePath());
            if (!escolher.isEmpty()) escolherNaArvore(j, escolher);
            return int(QDialog::Rejected);
        });
        principal->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        dialogos.verify();
    };
    abrir("mnuFerRestaurar", Settings::pastaDados(), outra.path());
    abrir("mnuFerSalvar", Settings::pastaDados(), QString());
    abrir("mnuFerSalvar", Settings::pastaDados(), copias.path());
    abrir("mnuFerRestaurar", outra.path(), QString());
    abrir("mnuFerSalvar", copias.path(), QString());
}

// The data folder lies under a hidden folder (~/.local/share/KVO): the
// backup window's folder list shows the way to it whatever folder the user
// clicked, so it can be chosen again; no other hidden folder is listed.
TEST_F(PastaInicialJanelasTest, APastaDeDadosSobUmaPastaOcultaSeAlcancaNaArvore) {
    const QString dados = outra.filePath(".local/share/KVO");
    for (const QString& p : {dados, outra.filePath(".cache/outra"), outra.filePath("visivel")})
        ASSERT_TRUE(QDir().mkpath(p));
    Settings::definirPastaDados(dados);
    test::ScriptedDialogs dialogos;
    dialogos.onDialog([&](QDialog& d) {
        auto* j = dynamic_cast<frmRestaurarSalvarCopiaSeguranca*>(&d);
        EXPECT_NE(j, nullptr);
        if (!j) return int(QDialog::Rejected);
        auto* arvore = j->findChild<QTreeView*>(QStringLiteral("dlbDiretorioCopiaSeguranca"));
        auto* modelo = qobject_cast<QFileSystemModel*>(arvore->model());
        EXPECT_EQ(modelo->filePath(arvore->currentIndex()), dados);
        escolherNaArvore(j, outra.filePath("visivel"));
        EXPECT_EQ(j->pastaEscolhida(), outra.filePath("visivel"));
        // Each folder on the way is a row the list shows.
        for (const QString& p : {outra.filePath(".local"), outra.filePath(".local/share"), dados}) {
            const QModelIndex i = modelo->index(p);
            EXPECT_TRUE(i.isValid()) << p.toStdString();
            EXPECT_FALSE(arvore->isRowHidden(i.row(), i.parent())) << p.toStdString();
        }
        const QModelIndex cache = modelo->index(outra.filePath(".cache"));
        EXPECT_TRUE(!cache.isValid() || arvore->isRowHidden(cache.row(), cache.parent()));
        escolherNaArvore(j, dados);
        EXPECT_EQ(j->pastaEscolhida(), dados);
        return int(QDialog::Rejected);
    });
    principal->findChild<QAction*>(QStringLiteral("mnuFerSalvar"))->trigger();
    dialogos.verify();
    Settings::definirPastaDados(pasta());
}

}  // namespace
}  // namespace kvo
