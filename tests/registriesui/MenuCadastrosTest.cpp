// The main window opens the provider and accountant registries, keeps its
// menu state with them, and asks them before it closes.

#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "registries/ui/frmCadContador.h"
#include "registries/ui/frmCadPrestador.h"
#include "registriesui/LinhasCadastro.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace kvo {
namespace {

using namespace kvo::test;

// Each test gets a shown main window over the fixture's database.
class MenuCadastrosTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        principal = new mdiKvoContribuinte;
        principal->show();
    }
    void TearDown() override {
        // The window is deleted before the database fixture tears down. If a test already closed
        // and deleted it, the QPointer is null and the delete does nothing.
        delete principal.data();
        DbTest::TearDown();
    }
    // findChild gives null for an unknown object name, so a misspelt action name would crash at
    // trigger().
    QAction* acao(const char* nome) { return principal->findChild<QAction*>(QString::fromLatin1(nome)); }
    QPointer<mdiKvoContribuinte> principal;
};

TEST_F(MenuCadastrosTest, MenusAbremAsJanelasUmaVezCada) {
    const struct {
        const char* menu;
        const char* janela;
    } casos[] = {{"mnuCadPrestador", "frmCadPrestador"}, {"mnuCadContador", "frmCadContador"}};
    for (const auto& c : casos) {
        acao(c.menu)->trigger();
        auto* janela = qobject_cast<JanelaCadastro*>(formularioCarregado(QString::fromLatin1(c.janela)));
        ASSERT_NE(janela, nullptr) << c.janela;
        EXPECT_TRUE(janela->isVisible());
        // Tools stays disabled while any registry window is open.
        EXPECT_FALSE(acao("mnuFerramentas")->isEnabled());
        acao(c.menu)->trigger();  // once only
    }
    // A second trigger of each menu must reuse its window: two menus, two subwindows.
    EXPECT_EQ(principal->areaMdi()->subWindowList().size(), 2);

    QPointer<QWidget> prestador = qobject_cast<QWidget*>(formularioCarregado("frmCadPrestador"));
    QPointer<QWidget> contador = qobject_cast<QWidget*>(formularioCarregado("frmCadContador"));
    clicar(prestador, "cmdFechar");
    // The accountant window is still open, so Tools stays off until both windows are closed.
    EXPECT_FALSE(acao("mnuFerramentas")->isEnabled());
    clicar(contador, "cmdFechar");
    // The closed windows are removed by deferred deletion, so those events are flushed before the
    // QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prestador.isNull());
    EXPECT_TRUE(contador.isNull());
    EXPECT_TRUE(acao("mnuFerramentas")->isEnabled());
}

TEST_F(MenuCadastrosTest, FechamentoDoProgramaRecusadoComEdicaoPendente) {
    inserirPrestador(db(), "Um", 111444777, 0, 35);
    acao("mnuCadPrestador")->trigger();
    QPointer<QWidget> prestador = qobject_cast<QWidget*>(formularioCarregado("frmCadPrestador"));
    substituir(prestador, "txtNomePrestador", "Pendente");

    msgs.expect("Existem dados alterados. Fechar sem salvar as alterações?", Resposta::Nao);
    // Answering No to the pending-edit question makes close() return false and keeps both windows.
    EXPECT_FALSE(principal->close());
    EXPECT_TRUE(principal->isVisible());
    ASSERT_FALSE(prestador.isNull());
    EXPECT_TRUE(prestador->isVisible());

    msgs.expect("Existem dados alterados. Fechar sem salvar as alterações?", Resposta::Sim);
    EXPECT_TRUE(principal->close());
    // After Yes the main window closes and is deleted once deferred deletions run. TearDown's
    // delete through the now-null QPointer then does nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(principal.isNull());
}

}  // namespace
}  // namespace kvo
