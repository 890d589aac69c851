// The real build, run again the way an update runs it, rebuilds the database
// template and never touches the user's data folder.

#include "platform/Database.h"
#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace kvo {
namespace {

const QByteArray kChave = "00112233445566778899";

QMap<QString, QByteArray> conteudo(const QString& pasta) {
    QMap<QString, QByteArray> m;
    for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile a(f.filePath());
        if (a.open(QIODevice::ReadOnly)) m[f.fileName()] = QCryptographicHash::hash(a.readAll(), QCryptographicHash::Sha256);
    }
    return m;
}

class ConstrucaoPreservaDadosTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(raiz.isValid());
        ASSERT_TRUE(QDir().mkpath(dados()) && QDir().mkpath(home()));
        auto db = Database::open(dados() + QStringLiteral("/KVO.MDB"), kChave, Database::Mode::Create);
        db->execute(QStringLiteral("CREATE TABLE Marcador (texto VARCHAR(20))"));
        db->execute(QStringLiteral("INSERT INTO Marcador VALUES (?)"), {QStringLiteral("dados do usuário")});
        QFile ini(dados() + QStringLiteral("/KVO.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[BancoDados]\nChave=" + kChave + "\n[Importacao]\nPasta=/tmp/notas\n");
    }
    QString home() const { return raiz.filePath(QStringLiteral("home")); }
    QString dados() const { return raiz.filePath(QStringLiteral("xdg/KVO")); }

    // cmake with the data folders of a user who has a database of their own.
    void cmake(const QStringList& argumentos) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), raiz.filePath(QStringLiteral("xdg")));
        env.insert(QStringLiteral("HOME"), home());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KVO_CMAKE_COMMAND), argumentos);
        ASSERT_TRUE(p.waitForFinished(15 * 60 * 1000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    void construirModelo() {
        cmake({QStringLiteral("--build"), QStringLiteral(KVO_BUILD_DIR), QStringLiteral("--target"),
               QStringLiteral("kvo_banco_entregue")});
    }
    static QDateTime quandoModelo() { return QFileInfo(QStringLiteral(KVO_MODELO_BANCO)).lastModified(); }
    // What building the template would do now, as Ninja lists it without
    // doing it (its dry run); empty when there is nothing to do. Read through
    // a manifest of the test's own that includes the build's: a dry run
    // stops at the build's own check of its manifest, which would list only
    // that check.
    QString planoModelo() {
        QString ninja;
        {
            QFile cache(QStringLiteral(KVO_BUILD_DIR "/CMakeCache.txt"));
            EXPECT_TRUE(cache.open(QIODevice::ReadOnly));
            for (const QByteArray& linha : cache.readAll().split('\n'))
                if (linha.startsWith("CMAKE_MAKE_PROGRAM:")) ninja = QFile::decodeName(linha.mid(linha.indexOf('=') + 1));
        }
        EXPECT_FALSE(ninja.isEmpty());
        const QString manifesto = raiz.filePath(QStringLiteral("plano.ninja"));
        {
            QFile f(manifesto);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("include build.ninja\n");
        }
        QProcess p;
        p.setWorkingDirectory(QStringLiteral(KVO_BUILD_DIR));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(ninja, {QStringLiteral("-f"), manifesto, QStringLiteral("-n"), QStringLiteral("kvo_banco_entregue")});
        EXPECT_TRUE(p.waitForFinished(5 * 60 * 1000));
        const QString saida = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();
        return saida.contains(QStringLiteral("no work to do")) ? QString() : saida;
    }
    // The one object of the build folder compiled from the source `nome`.
    static QString objetoDe(const QString& nome) {
        QStringList achados;
        QDirIterator it(QStringLiteral(KVO_BUILD_DIR), {nome + QStringLiteral(".o")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) achados << it.next();
        EXPECT_EQ(achados.size(), 1) << achados.join(QLatin1Char(' ')).toStdString();
        return achados.size() == 1 ? achados.first() : QString();
    }

    QTemporaryDir raiz;
};

TEST_F(ConstrucaoPreservaDadosTest, UmaNovaConstrucaoRefazOModeloENaoTocaNaPastaDeDados) {
    const auto antes = conteudo(dados());
    ASSERT_EQ(antes.size(), 2);
    // The folder guarded here is the one the program opens for this user.
    const QByteArray xdgAnterior = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(raiz.filePath(QStringLiteral("xdg"))));
    EXPECT_EQ(Settings::arquivoDados(QStringLiteral("KVO.MDB")), dados() + QStringLiteral("/KVO.MDB"));
    qputenv("XDG_DATA_HOME", xdgAnterior);

    construirModelo();
    const QDateTime modelo1 = quandoModelo();
    EXPECT_EQ(conteudo(dados()), antes);

    // The settings that ship with the template differ from their source (as
    // a changed source would make them): the configure step writes them
    // again, and the template follows.
    {
        QFile ini(QStringLiteral(KVO_MODELO_INI));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\n");
    }
    cmake({QStringLiteral("-S"), QStringLiteral(KVO_SOURCE_DIR), QStringLiteral("-B"), QStringLiteral(KVO_BUILD_DIR)});
    construirModelo();
    EXPECT_GT(quandoModelo(), modelo1) << "the template was written again";

    EXPECT_EQ(conteudo(dados()), antes);
    EXPECT_EQ(QDir(raiz.filePath(QStringLiteral("xdg"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("KVO")});
    EXPECT_EQ(QDir(dados()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    auto db = Database::open(dados() + QStringLiteral("/KVO.MDB"), kChave);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT texto FROM Marcador")).toString(), QStringLiteral("dados do usuário"));
}

// A changed source of the logic library: the tool that writes the template
// is relinked and the template written again. The build is shown the change
// as its object of that source older than the source (to the build, the
// same as a newer source) and asked what it would do, without doing it; the
// object then gets its own time back. No file of the checkout is touched,
// so no build folder rebuilds after the test.
TEST_F(ConstrucaoPreservaDadosTest, UmaFonteMudadaRefazOModelo) {
    // Asked of Ninja, the build tool of the test command.
    if (!QFileInfo::exists(QStringLiteral(KVO_BUILD_DIR "/build.ninja")))
        GTEST_SKIP() << "the build folder is not Ninja's: its dry run is not read here";
    const auto antes = conteudo(dados());
    const QString fonte = QStringLiteral(KVO_SOURCE_DIR "/src/core/upgrade/BancoEntregue.cpp");
    const QDateTime fonte0 = QFileInfo(fonte).lastModified();
    construirModelo();
    const QDateTime modelo0 = quandoModelo();
    const QString objeto = objetoDe(QStringLiteral("BancoEntregue.cpp"));
    ASSERT_FALSE(objeto.isEmpty());
    EXPECT_EQ(planoModelo().toStdString(), "") << "the template is up to date before";
    {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(objeto).constData(), &st), 0);
        const struct timespec proprio[2] = {st.st_atim, st.st_mtim};
        const struct timespec antigo[2] = {{1, 0}, {1, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(objeto).constData(), antigo, 0), 0);
        const QString plano = planoModelo();
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(objeto).constData(), proprio, 0), 0);
        const qsizetype compila = plano.indexOf(QStringLiteral("BancoEntregue.cpp"));
        const qsizetype liga = plano.indexOf(QStringLiteral("kvo_criar_banco"));
        const qsizetype grava = plano.indexOf(QStringLiteral("KVO-modelo.MDB"));
        EXPECT_GE(compila, 0) << plano.toStdString();
        EXPECT_GT(liga, compila) << "the tool is relinked: " << plano.toStdString();
        EXPECT_GT(grava, liga) << "the template is written again: " << plano.toStdString();
    }
    EXPECT_EQ(planoModelo().toStdString(), "") << "the object has its own time back";
    EXPECT_EQ(quandoModelo(), modelo0);
    EXPECT_EQ(QFileInfo(fonte).lastModified(), fonte0);
    EXPECT_EQ(conteudo(dados()), antes);
}

}  // namespace
}  // namespace kvo
