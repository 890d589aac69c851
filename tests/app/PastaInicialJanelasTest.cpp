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
         [](QWidget* j, const QString& p) {
             // A click in the folder list.
             auto* arvore = j->findChild<QTreeView*>(QStringLiteral("dlbDiretorioCopiaSeguranca"));
             auto* modelo = qobject_cast<QFileSystemModel*>(arvore->model());
             arvore->setCurrentIndex(modelo->index(p));
         },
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

}  // namespace
}  // namespace kvo
