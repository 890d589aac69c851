// The run command on a machine without a graphical desktop (a text console,
// ssh without X forwarding) says so and stops before it installs or builds
// anything. The command runs from a copy of the project's scripts folder
// whose install step and cmake only note that they ran.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvo {
namespace {

const QString kSemDesktop = QStringLiteral(
    "KVO needs a graphical desktop, and none was found (DISPLAY and WAYLAND_DISPLAY are not set).");

bool escrever(const QString& caminho, const QByteArray& conteudo, bool executavel) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size()) return false;
    f.close();
    if (executavel) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return true;
}

struct Saida {
    int codigo = -1;
    QString erros;
    QString passos;  // the steps that ran, in order
};

TEST(RunSemDesktopTest, SemDesktopDizEParaAntesDeInstalarEConstruir) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString marcas = raiz.filePath(QStringLiteral("passos"));
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("projeto/scripts")));
    ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVO_SOURCE_DIR "/scripts/run.sh"),
                            raiz.filePath(QStringLiteral("projeto/scripts/run.sh"))));
    ASSERT_TRUE(escrever(raiz.filePath(QStringLiteral("projeto/scripts/install-deps.sh")),
                         "echo install \"$@\" >> \"$PASSOS\"\n", false));
    ASSERT_TRUE(escrever(raiz.filePath(QStringLiteral("bin/cmake")), "#!/bin/sh\necho cmake >> \"$PASSOS\"\n", true));

    auto executar = [&](const QList<std::pair<const char*, const char*>>& ambiente) {
        QFile::remove(marcas);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* nome : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(nome));
        for (const auto& [nome, valor] : ambiente) env.insert(QString::fromLatin1(nome), QString::fromLatin1(valor));
        env.insert(QStringLiteral("PASSOS"), marcas);
        env.insert(QStringLiteral("PATH"), raiz.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"), {raiz.filePath(QStringLiteral("projeto/scripts/run.sh"))});
        Saida s;
        if (!p.waitForFinished(60 * 1000)) return s;
        s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        s.erros = QString::fromUtf8(p.readAllStandardError());
        QFile f(marcas);
        if (f.open(QIODevice::ReadOnly)) s.passos = QString::fromUtf8(f.readAll()).simplified();
        return s;
    };

    struct Caso {
        const char* nome;
        QList<std::pair<const char*, const char*>> ambiente;
        bool recusa;
        const char* passos = "install cmake cmake";  // where it goes on
        const char* mensagem = nullptr;              // where it stops, when not kSemDesktop
    };
    const Caso casos[] = {
        {"no display at all", {}, true},
        {"an empty DISPLAY", {{"DISPLAY", ""}}, true},
        {"the desktop's platform named", {{"QT_QPA_PLATFORM", "xcb"}}, true},
        // The command goes on where there is a desktop: to the install, then the build.
        {"an X display", {{"DISPLAY", ":12"}}, false},
        // Wayland alone: its platform plugin is installed too.
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, "install qt6-wayland cmake cmake"},
        {"Wayland with its X layer", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, false},
        // A session that names Wayland among its platforms gets its plugin,
        // also beside an X display.
        {"a session set to Wayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland"}},
         false,
         "install qt6-wayland cmake cmake"},
        {"a session set to Wayland, with its X layer",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         false,
         "install qt6-wayland cmake cmake"},
        {"Wayland, then X", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland;xcb"}},
         false, "install qt6-wayland cmake cmake"},
        {"Wayland through EGL", {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland-egl"}}, false,
         "install qt6-wayland cmake cmake"},
        {"an X session beside Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}},
         false},
        {"a platform that draws without a desktop", {{"QT_QPA_PLATFORM", "offscreen"}}, false},
        // A session that names only platforms this desktop does not have
        // would build and then stop in the toolkit's words: said before.
        {"Wayland named on a desktop with X alone", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, true, "",
         "QT_QPA_PLATFORM=wayland names no platform this desktop has (WAYLAND_DISPLAY not set), so KVO's windows "
         "could not open.\nThis desktop has an X display: run the command with QT_QPA_PLATFORM=xcb, or with "
         "QT_QPA_PLATFORM unset.\n"},
        {"X named on Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}}, true, "",
         "QT_QPA_PLATFORM=xcb names no platform this desktop has (DISPLAY not set), so KVO's windows could not "
         "open.\nThis desktop has a Wayland display: run the command with QT_QPA_PLATFORM=wayland, or with "
         "QT_QPA_PLATFORM unset.\n"},
        {"Wayland first, then X, on X alone", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland;xcb"}}, false,
         "install qt6-wayland cmake cmake"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = executar(c.ambiente);
        if (c.recusa && c.mensagem) {
            EXPECT_EQ(s.codigo, 1);
            EXPECT_EQ(s.erros.toStdString(), c.mensagem);
            EXPECT_EQ(s.passos.toStdString(), "") << "installed or built for a platform the desktop lacks";
        } else if (c.recusa) {
            EXPECT_EQ(s.codigo, 1);
            EXPECT_TRUE(s.erros.startsWith(kSemDesktop)) << s.erros.toStdString();
            EXPECT_EQ(s.passos.toStdString(), "") << "installed or built without a desktop";
        } else {
            EXPECT_FALSE(s.erros.contains(kSemDesktop)) << s.erros.toStdString();
            EXPECT_EQ(s.passos.toStdString(), c.passos);
        }
    }
}

}  // namespace
}  // namespace kvo
