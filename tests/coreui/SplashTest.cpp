/*
 * Tests the splash window frmSplash against a test database. It checks the window's version label
 * and its two-second timer. It checks that a click, or the timer's call to iniciar, opens the
 * database and shows exactly one maximized main MDI window. It checks that a missing database file
 * shows a message and ends the program with code 1. The fixture replaces the program's exit with
 * definirEncerramento so the exit code is recorded instead of quitting. TearDown deletes the
 * splash and the main window, runs the pending deferred deletes and clears the exit and
 * database-error hooks before the database teardown.
 */
#include "core/db/BancoDados.h"
#include "core/db/ConexaoBanco.h"
#include "core/app/Formularios.h"
#include "core/ui/frmSplash.h"
#include "core/ui/mdiKvoContribuinte.h"
#include "platform/Protegido.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <optional>

namespace kvo {
namespace {

// Counts top-level widgets that are main windows, so a second start would show as 2.
int janelasPrincipais() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<mdiKvoContribuinte*>(w)) ++n;
    return n;
}

// Runs pending deleteLater calls, so a window that unloads itself is really gone before the
// checks.
void descartarPendentes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class SplashTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        definirEncerramento([this](int codigo) { encerrado = codigo; });
        splash = new frmSplash;
        splash->show();
    }
    void TearDown() override {
        // splash is a QPointer, so when the splash has already deleted itself this deletes a null
        // pointer and does nothing.
        delete splash.data();
        delete mdiKvoContribuinte::instancia();
        descartarPendentes();
        // Both hooks are cleared with empty functions, so a later test does not write into this
        // fixture's destroyed encerrado.
        definirEncerramento({});
        definirRelatorErroBanco({});
        DbTest::TearDown();
    }

    // Becomes null when the splash deletes itself, which the click test checks.
    QPointer<frmSplash> splash;
    // Stays empty unless the exit hook is called; holds the exit code when it is.
    std::optional<int> encerrado;
};

TEST_F(SplashTest, MostraAVersaoEEsperaDoisSegundos) {
    auto* versao = splash->findChild<QLabel*>(QStringLiteral("lblVersion"));
    ASSERT_NE(versao, nullptr);
    EXPECT_EQ(versao->text(), QStringLiteral("Versão 7.9.0"));
    EXPECT_TRUE(versao->alignment() & Qt::AlignRight);
    EXPECT_TRUE(versao->font().bold());
    auto* timer = splash->findChild<QTimer*>(QStringLiteral("tmrSplash"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(janelasPrincipais(), 0);
}

TEST_F(SplashTest, CliqueIniciaOSistemaUmaSoVez) {
    auto* imagem = splash->findChild<QLabel*>(QStringLiteral("imgKVO"));
    ASSERT_NE(imagem, nullptr);
    auto* timer = splash->findChild<QTimer*>(QStringLiteral("tmrSplash"));
    // The connection is dropped so the test can see that starting opens it again at
    // caminhoBanco().
    GdbBancoDados.reset();

    // A click on the image starts the system at once, before the timer fires.
    QTest::mouseClick(imagem, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(splash->isVisible());
    mdiKvoContribuinte* principal = mdiKvoContribuinte::instancia();
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(splash->janelaPrincipal(), principal);
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(principal->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(principal->windowTitle(), QStringLiteral("KVO - Quarvelo"));
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(GdbBancoDados->path(), caminhoBanco());

    // The timer's tick after the click does not start a second time.
    splash->iniciar();
    // A second iniciar, as from the timer's late tick, leaves the same single main window.
    EXPECT_EQ(janelasPrincipais(), 1);
    EXPECT_EQ(mdiKvoContribuinte::instancia(), principal);

    descartarPendentes();
    EXPECT_TRUE(splash.isNull()) << "the splash unloads";
    EXPECT_FALSE(FormularioCarregado(QStringLiteral("frmSplash")));
    EXPECT_FALSE(encerrado.has_value());
}

TEST_F(SplashTest, SemArquivoDoBancoOProgramaTerminaSemAJanelaPrincipal) {
    GdbBancoDados.reset();
    // With the file gone the open fails; msgs.expect fixes the exact message box text that must
    // appear.
    ASSERT_TRUE(QFile::remove(caminhoBanco()));
    msgs.expect(QStringLiteral("Erro ao tentar abrir o banco de dados!\r"
                               "Verifique se o arquivo KVO.mdb se encontra na mesma pasta do arquivo KVO.exe!\r"
                               "Erro: 3024(Base de Dados KVO)"));
    splash->iniciar();
    // The exit hook recorded code 1, and no main window was made.
    EXPECT_EQ(encerrado, std::optional<int>(1));
    EXPECT_EQ(janelasPrincipais(), 0);
    EXPECT_EQ(mdiKvoContribuinte::instancia(), nullptr);
    EXPECT_FALSE(FormularioCarregado(QStringLiteral("mdiKvoContribuinte")));
}

TEST_F(SplashTest, OInicioInstalaACaixaDeErrosDoBanco) {
    splash->iniciar();
    ASSERT_NE(mdiKvoContribuinte::instancia(), nullptr);
    // Only the start of the message is fixed; the rest comes from the error thrown below.
    msgs.expectContains(QStringLiteral("Ocorreram os seguintes erros: \r3260: "));
    // A database error thrown inside executarProtegido must reach the error box that iniciar
    // installed.
    executarProtegido([] { throw DbError(erro::Bloqueado, QStringLiteral("locked")); });
}

}  // namespace
}  // namespace kvo
