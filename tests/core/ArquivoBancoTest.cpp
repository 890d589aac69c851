#include "core/arquivo/ArquivoBanco.h"
#include "core/db/BancoDados.h"
#include "core/totals/ConsultasArmazenadas.h"
#include "platform/Settings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

class ArquivoBancoTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserir(1);
    }
    QByteArray bytes(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int linhas() { return banco().scalar("SELECT count(*) FROM Contribuinte").toInt(); }
    void inserir(int base) {
        banco().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                        "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, 'Teste')",
                        {base, base});
    }
};

TEST(FormatarDataDDMMAAAATest, DayMonthYearWithoutSeparators) {
    EXPECT_EQ(FormatarDataDDMMAAAA(QDate(2012, 3, 5)), "05032012");
    EXPECT_EQ(nomeCopiaSeguranca(QDate(2012, 3, 5)), "KVO_05032012.BAK");
}

TEST_F(ArquivoBancoTest, BackupThenRestoreRoundTripsByteIdentical) {
    QTemporaryDir destino;
    const QString copia = destino.filePath("KVO_05032012.BAK");
    ASSERT_TRUE(salvarCopiaBanco(copia));
    ASSERT_TRUE(GdbBancoDados);
    const QByteArray salvo = bytes(copia);
    EXPECT_EQ(salvo, bytes(caminhoBanco()));

    inserir(2);
    ASSERT_EQ(linhas(), 2);
    EXPECT_EQ(restaurarCopiaBanco(copia), ResultadoRestauracao::Sucesso);
    EXPECT_EQ(bytes(caminhoBanco()), salvo);
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(QFile::exists(caminhoBanco() + ".anterior"));
    EXPECT_FALSE(QFile::exists(caminhoBanco() + ".restaurando"));
}

TEST_F(ArquivoBancoTest, RestoreRefusesWhatIsNotOurDatabase) {
    QTemporaryDir outra;
    const QString lixo = outra.filePath("lixo.bak");
    {
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    const QString outraChave = outra.filePath("outra.bak");
    Database::open(outraChave, "ffffffffffffffffffff", Database::Mode::Create)
        ->executeScript("CREATE TABLE Contribuinte (x INT)");
    const QString semTabelas = outra.filePath("vazio.bak");
    Database::open(semTabelas, kvo::test::kChaveTeste, Database::Mode::Create)->executeScript("CREATE TABLE X (y INT)");

    const QByteArray antes = bytes(caminhoBanco());
    for (const QString& arquivo : {lixo, outraChave, semTabelas}) {
        EXPECT_EQ(restaurarCopiaBanco(arquivo), ResultadoRestauracao::ArquivoInvalido) << arquivo.toStdString();
        ASSERT_TRUE(GdbBancoDados);
        EXPECT_EQ(linhas(), 1);
    }
    EXPECT_EQ(bytes(caminhoBanco()), antes);
}

TEST_F(ArquivoBancoTest, CompactionKeepsRowsAndLeavesNoWorkFile) {
    for (int i = 10; i < 200; ++i)
        banco().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                        "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, ?)",
                        {i, i, QString(100, 'x')});
    banco().execute("DELETE FROM Contribuinte WHERE nuCNPJCPFBase >= 10");
    const qint64 antes = QFileInfo(caminhoBanco()).size();
    // A work file left by an interrupted run does not block compaction.
    QFile sobra(QDir(pasta()).filePath("KVONEW.MDB"));
    ASSERT_TRUE(sobra.open(QIODevice::WriteOnly));
    sobra.write("resto");
    sobra.close();

    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    EXPECT_LT(QFileInfo(caminhoBanco()).size(), antes);
    EXPECT_FALSE(QFile::exists(QDir(pasta()).filePath("KVONEW.MDB")));
    EXPECT_EQ(nomesConsultas().size(), 13);
    EXPECT_TRUE(RecriarConsultas());
}

TEST_F(ArquivoBancoTest, CompactionFailingHalfWayLeavesTheDatabaseIntactAndOpen) {
    const QByteArray antes = bytes(caminhoBanco());
    // The failure must hit the copy, made on a connection of its own; the
    // hook belongs to a connection, so make the export itself impossible.
    QDir(pasta()).mkdir("KVONEW.MDB");
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Falhou);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(bytes(caminhoBanco()), antes);
}

}  // namespace

#include "core/arquivo/CompactarReparar.h"

namespace {

TEST_F(ArquivoBancoTest, CompactionToolTellsHowItWent) {
    msgs.expect("Banco de dados Compactado/Reparado com sucesso.");
    CompactarRepararBancoDados();
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    QDir(pasta()).mkdir("KVONEW.MDB");
    msgs.expect("Não foi possível Compactar/Reparar a base de dados.");
    CompactarRepararBancoDados();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(linhas(), 1);
}

}  // namespace

namespace {

bool soDoDono(const QString& caminho) {
    const QFileDevice::Permissions p = QFile::permissions(caminho);
    return (p & QFileDevice::ReadOwner) &&
           !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                  QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

// The user's database file is readable by its owner only however it was
// written: by a backup, a restore or a compaction. (The template the build
// writes holds no one's data and is readable by every user.)
TEST_F(ArquivoBancoTest, OArquivoDoBancoSoOLeODono) {
    const QFileDevice::Permissions aberto = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QTemporaryDir destino;
    const QString copia = destino.filePath("KVO_05032012.BAK");
    QFile::setPermissions(caminhoBanco(), aberto);
    ASSERT_TRUE(salvarCopiaBanco(copia));
    EXPECT_TRUE(soDoDono(copia));
    QFile::setPermissions(copia, aberto);
    EXPECT_EQ(restaurarCopiaBanco(copia), ResultadoRestauracao::Sucesso);
    EXPECT_TRUE(soDoDono(caminhoBanco()));
    QFile::setPermissions(caminhoBanco(), aberto);
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    EXPECT_TRUE(soDoDono(caminhoBanco()));
}

// A key with accented letters reaches the compacted copy as the same bytes
// that open the database.
TEST_F(ArquivoBancoTest, CompactacaoComChaveAcentuada) {
    const QString chave = QStringLiteral("chave-ação-çé-0123");
    const QByteArray bytes = chave.toLatin1();
    ASSERT_EQ(sqlite3_rekey(banco().handle(), bytes.constData(), bytes.size()), SQLITE_OK);
    {
        QSettings ini(QDir(pasta()).filePath(QStringLiteral("KVO.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("BancoDados/Chave"), chave);
    }
    ASSERT_EQ(Settings::chaveBanco(), bytes);
    EXPECT_EQ(compactarBanco(), ResultadoCompactacao::Sucesso);
    ASSERT_TRUE(GdbBancoDados);
    EXPECT_EQ(linhas(), 1);
    // The compacted file opens with the key, and only with it.
    GdbBancoDados.reset();
    EXPECT_EQ(Database::open(caminhoBanco(), bytes)->scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    EXPECT_THROW(Database::open(caminhoBanco(), chave.toUtf8()), DbError);
    GdbBancoDados = Database::open(caminhoBanco(), bytes);
}

}  // namespace

