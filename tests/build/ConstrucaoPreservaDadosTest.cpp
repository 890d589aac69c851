// The real build, run again the way an update runs it, rebuilds the database
// template and never touches the user's data folder.

#include "platform/Database.h"
#include "platform/Settings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    // A changed source of the logic library: the tool that writes the
    // template is relinked and the template written again.
    const QDateTime modelo0 = quandoModelo();
    {
        QFile fonte(QStringLiteral(KVO_SOURCE_DIR "/src/core/upgrade/BancoEntregue.cpp"));
        ASSERT_TRUE(fonte.open(QIODevice::ReadWrite | QIODevice::ExistingOnly));
        ASSERT_TRUE(fonte.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }
    construirModelo();
    const QDateTime modelo1 = quandoModelo();
    EXPECT_GT(modelo1, modelo0) << "the template was written again";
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

}  // namespace
}  // namespace kvo
