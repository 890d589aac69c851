// Where the folder choosers of the CNAE update, the taxpayer export and the
// taxpayer import open: on a folder the user can work in (the program's
// folder for the update files, home for the taxpayer files), unfolded down
// to it, and on the folder last used in that window when there is one.

#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/Settings.h"
#include "support/PrincipalTeste.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace kvo {
namespace {

class PastaInicialTest : public test::PrincipalTest {
protected:
    QWidget* abrir(const char* menu, const char* janela) {
        principal->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        QCoreApplication::processEvents();
        return qobject_cast<QWidget*>(formularioCarregado(QString::fromLatin1(janela)));
    }
    void fechar() {
        for (QMdiSubWindow* m : principal->areaMdi()->subWindowList()) m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PastaInicialTest, ChoosersOpenOnAWorkingFolderAndThenOnTheLastOneUsed) {
    const struct {
        const char* menu;
        const char* janela;
        const char* arvore;
        QString padrao;
    } casos[] = {
        {"mnuImpAtualizarCNAE", "frmAtualizarCNAE", "dirImportacao", Settings::pastaPrograma()},
        {"mnuFerExpContribuinte", "frmExportarContrib", "dirExportarContrib", QDir::homePath()},
        {"mnuFerImpContribuinte", "frmImportarContrib", "dirImportacao", QDir::homePath()},
    };
    QTemporaryDir outra;
    ASSERT_TRUE(outra.isValid());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        // The folder shown: current in the tree, unfolded from the root.
        const auto pastaAtual = [&](QWidget* j) {
            auto* arvore = j->findChild<QTreeView*>(QString::fromLatin1(c.arvore));
            EXPECT_NE(arvore, nullptr);
            if (!arvore) return QString();
            const QModelIndex i = arvore->currentIndex();
            for (QModelIndex pai = i.parent(); pai.isValid(); pai = pai.parent())
                EXPECT_TRUE(arvore->isExpanded(pai)) << pai.data().toString().toStdString();
            EXPECT_TRUE(arvore->isExpanded(i));
            auto* modelo = qobject_cast<QFileSystemModel*>(arvore->model());
            return modelo ? QDir(modelo->filePath(i)).absolutePath() : QString();
        };
        QWidget* j = abrir(c.menu, c.janela);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(pastaAtual(j), QDir(c.padrao).absolutePath());
        EXPECT_NE(pastaAtual(j), QDir::rootPath());

        // The user picks another folder; the window opens there next time.
        auto* arvore = j->findChild<QTreeView*>(QString::fromLatin1(c.arvore));
        auto* modelo = qobject_cast<QFileSystemModel*>(arvore->model());
        arvore->setCurrentIndex(modelo->index(outra.path()));
        fechar();
        j = abrir(c.menu, c.janela);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(pastaAtual(j), QDir(outra.path()).absolutePath());
        fechar();
    }
}

}  // namespace
}  // namespace kvo
