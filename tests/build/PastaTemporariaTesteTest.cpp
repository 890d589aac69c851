// A test program that cannot make its temporary folders says which and why,
// instead of ending with status 1 and no word, and makes nothing elsewhere
// in their place.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <functional>

namespace kvo {
namespace {

QStringList raizDoSistema() { return QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System); }

// TMPDIR names a folder where nothing can be made: one that is not there,
// a file, or a read-only disk of its own mounted over it (mounting needs
// root; where it is refused that last row skips). The program names the
// folder and the cause, ends with status 1, and makes nothing at the file
// system's root, where the toolkit takes a missing folder to be.
TEST(PastaTemporariaTesteTest, SemPastaTemporariaDizQualEPorque) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    struct Caso {
        const char* nome;
        QString pasta;
        std::function<bool(const QString&)> preparar;
        QString causa;
        bool montagem = false;  // mounts a disk, which only root may
    };
    const Caso casos[] = {
        {"a folder that is not there", raiz.filePath(QStringLiteral("falta/tmp")),
         [](const QString&) { return true; }, QStringLiteral(" (TMPDIR): No such file or directory")},
        {"a file", raiz.filePath(QStringLiteral("arquivo")),
         [](const QString& pasta) {
             QFile f(pasta);
             return f.open(QIODevice::WriteOnly);
         },
         QStringLiteral(" (TMPDIR): it is not a folder")},
        // Last: the rows before it have run when it skips.
        {"a read-only disk", raiz.filePath(QStringLiteral("somenteLeitura")),
         [](const QString& pasta) {
             return QDir().mkpath(pasta) &&
                    ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
         },
         QStringLiteral(" (TMPDIR): "), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.preparar(c.pasta)) {
            if (c.montagem) GTEST_SKIP() << "mounting a read-only disk needs root: that row did not run";
            FAIL() << "cannot prepare the row";
        }
        const QStringList antes = raizDoSistema();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), c.pasta);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
        const bool terminou = p.waitForFinished(60 * 1000);
        if (c.montagem) ::umount2(QFile::encodeName(c.pasta).constData(), MNT_DETACH);
        ASSERT_TRUE(terminou);
        EXPECT_EQ(p.exitCode(), 1);
        const QString erros = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(erros.contains(QStringLiteral("cannot make its temporary folder under ") + c.pasta + c.causa))
            << erros.toStdString();
        EXPECT_EQ(raizDoSistema(), antes);
    }
}

}  // namespace
}  // namespace kvo
