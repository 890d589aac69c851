// The run command on a machine without a graphical desktop (a text console,
// ssh without X forwarding) says so and stops before it installs or builds
// anything; so does one whose DISPLAY names no X server that answers. The
// command runs from a copy of the project's scripts folder whose install
// step and cmake only note that they ran. An X server of another host is
// stood for by a listener on this machine's port of its display (6000 + n).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A socket listening on this machine's port of X display `numero`, as an X
// server does (the system answers a connection before anyone accepts it).
struct PortaX {
    int fd = -1;
    explicit PortaX(int numero) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(static_cast<uint16_t>(6000 + numero));
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && (::bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0 ||
                        ::listen(fd, 8) != 0)) {
            ::close(fd);
            fd = -1;
        }
    }
    ~PortaX() {
        if (fd >= 0) ::close(fd);
    }
    PortaX(const PortaX&) = delete;
    PortaX& operator=(const PortaX&) = delete;
    bool ouvindo() const { return fd >= 0; }
};

// A socket listening at a path, as a local X server's is.
struct SoqueteX {
    int fd = -1;
    explicit SoqueteX(const QByteArray& caminho) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un endereco{};
        endereco.sun_family = AF_UNIX;
        if (fd < 0 || caminho.size() >= static_cast<qsizetype>(sizeof endereco.sun_path)) return;
        std::copy(caminho.begin(), caminho.end(), endereco.sun_path);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~SoqueteX() {
        if (fd >= 0) ::close(fd);
    }
    SoqueteX(const SoqueteX&) = delete;
    SoqueteX& operator=(const SoqueteX&) = delete;
};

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

    // An X display that answers, and one of each kind that does not: a
    // display of this machine without its socket, and a port of this
    // machine where no one listens.
    int numeroX = 90;
    std::unique_ptr<PortaX> servidorX;
    for (; numeroX < 200; ++numeroX) {
        servidorX = std::make_unique<PortaX>(numeroX);
        if (servidorX->ouvindo()) break;
    }
    ASSERT_TRUE(servidorX->ouvindo()) << "no free port for a display";
    const QByteArray comX = "127.0.0.1:" + QByteArray::number(numeroX) + ".0";
    int numeroMudo = numeroX + 1;
    for (;; ++numeroMudo) {
        ASSERT_LT(numeroMudo, 300) << "no free port for a display";
        if (PortaX(numeroMudo).ouvindo()) break;
    }
    const QByteArray mudo = "127.0.0.1:" + QByteArray::number(numeroMudo);
    // A display named by the path of its socket.
    const QByteArray caminhoX = QFile::encodeName(raiz.filePath(QStringLiteral("X0")));
    const SoqueteX soqueteX(caminhoX);
    ASSERT_GE(soqueteX.fd, 0);
    const QByteArray semServidor = QFile::encodeName(raiz.filePath(QStringLiteral("X1")));
    const QByteArray semSoquete = ":4719";
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X4719")));
    const QByteArray semXDiz = "KVO needs a graphical desktop, and DISPLAY=" + semSoquete +
                               " names no X server that answers (none is running there, or it cannot be reached from "
                               "here).\nRun this command from a terminal of the desktop session, or over ssh with X "
                               "forwarding (ssh -X).\n";
    const QByteArray mudoDiz = QByteArray(semXDiz).replace(semSoquete, mudo);
    const QByteArray semServidorDiz = QByteArray(semXDiz).replace(semSoquete, semServidor);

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
        {"an X display", {{"DISPLAY", comX.constData()}}, false},
        // A DISPLAY left by a session that has ended, or of a host that does
        // not answer: the program would stop after the build.
        {"a display of this machine without its server", {{"DISPLAY", semSoquete.constData()}}, true, "",
         semXDiz.constData()},
        {"a display of a host that does not answer", {{"DISPLAY", mudo.constData()}}, true, "", mudoDiz.constData()},
        {"a display named by its socket's path", {{"DISPLAY", caminhoX.constData()}}, false},
        {"a path where no socket is", {{"DISPLAY", semServidor.constData()}}, true, "", semServidorDiz.constData()},
        {"the same with the desktop's platform named", {{"DISPLAY", mudo.constData()}, {"QT_QPA_PLATFORM", "xcb"}}, true,
         "", mudoDiz.constData()},
        // Wayland alone: its platform plugin is installed too.
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, "install qt6-wayland cmake cmake"},
        {"Wayland with its X layer", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", comX.constData()}}, false},
        // An X layer that does not answer: the windows go to Wayland.
        {"Wayland beside a display that does not answer", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", semSoquete.constData()}},
         false, "install qt6-wayland cmake cmake"},
        {"X named on Wayland, its display not answering",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", semSoquete.constData()}, {"QT_QPA_PLATFORM", "xcb"}}, true, "",
         "QT_QPA_PLATFORM=xcb names no platform this desktop has (no X server answers at DISPLAY=:4719), so KVO's "
         "windows could not open.\nThis desktop has a Wayland display: run the command with QT_QPA_PLATFORM=wayland, "
         "or with QT_QPA_PLATFORM unset.\n"},
        // A session that names Wayland among its platforms gets its plugin,
        // also beside an X display.
        {"a session set to Wayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland"}},
         false,
         "install qt6-wayland cmake cmake"},
        {"a session set to Wayland, with its X layer",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", comX.constData()}, {"QT_QPA_PLATFORM", "wayland"}},
         false,
         "install qt6-wayland cmake cmake"},
        {"Wayland, then X",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", comX.constData()}, {"QT_QPA_PLATFORM", "wayland;xcb"}},
         false, "install qt6-wayland cmake cmake"},
        {"Wayland through EGL", {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland-egl"}}, false,
         "install qt6-wayland cmake cmake"},
        {"an X session beside Wayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", comX.constData()}, {"QT_QPA_PLATFORM", "xcb"}},
         false},
        {"a platform that draws without a desktop", {{"QT_QPA_PLATFORM", "offscreen"}}, false},
        // A session that names only platforms this desktop does not have
        // would build and then stop in the toolkit's words: said before.
        {"Wayland named on a desktop with X alone", {{"DISPLAY", comX.constData()}, {"QT_QPA_PLATFORM", "wayland"}}, true, "",
         "QT_QPA_PLATFORM=wayland names no platform this desktop has (WAYLAND_DISPLAY not set), so KVO's windows "
         "could not open.\nThis desktop has an X display: run the command with QT_QPA_PLATFORM=xcb, or with "
         "QT_QPA_PLATFORM unset.\n"},
        {"X named on Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}}, true, "",
         "QT_QPA_PLATFORM=xcb names no platform this desktop has (DISPLAY not set), so KVO's windows could not "
         "open.\nThis desktop has a Wayland display: run the command with QT_QPA_PLATFORM=wayland, or with "
         "QT_QPA_PLATFORM unset.\n"},
        {"Wayland first, then X, on X alone", {{"DISPLAY", comX.constData()}, {"QT_QPA_PLATFORM", "wayland;xcb"}}, false,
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
