// A test program that cannot make its temporary folders says which and why,
// instead of ending with status 1 and no word.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace kvo {
namespace {

// A folder of temporary files where nothing can be made: a read-only disk of
// its own mounted over it (mounting needs root; where it is refused the test
// skips).
TEST(PastaTemporariaTesteTest, SemPastaTemporariaDizPorque) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString somenteLeitura = raiz.path();
    const QByteArray ponto = QFile::encodeName(somenteLeitura);
    if (::mount("tmpfs", ponto.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "mounting a read-only disk needs root";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), somenteLeitura);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    const bool terminou = p.waitForFinished(60 * 1000);
    ::umount2(ponto.constData(), MNT_DETACH);
    ASSERT_TRUE(terminou);
    EXPECT_EQ(p.exitCode(), 1);
    const QString erros = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(erros.contains(QStringLiteral("cannot make its temporary folder under ") + somenteLeitura))
        << erros.toStdString();
}

}  // namespace
}  // namespace kvo
