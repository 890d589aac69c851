// Another program holding the database (a connection of its own with a
// write transaction open) while the database tools run: each tool refuses
// to work on the file, and the other program's work, once it commits, is
// in the database the program opens afterwards; nothing is lost, nothing
// damaged.

#include "core/arquivo/ArquivoBanco.h"
#include "core/arquivo/CompactarReparar.h"
#include "core/db/BancoDados.h"
#include "platform/CausaFalha.h"
#include "platform/Settings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace kvo;

namespace {

class OutroProgramaBancoTest : public kvo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserir(banco(), 1);
    }
    static void inserir(Database& db, int base) {
        db.execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                   "nuINMFilial, dsRazaoSocial) VALUES (?, 1, 0, ?, 1, 'Teste')",
                   {base, base});
    }
    static QStringList nomes(const QString& pasta) {
        return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(OutroProgramaBancoTest, AsFerramentasNaoTomamOBancoDeOutroPrograma) {
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(copia), ResultadoCopiaSeguranca::Sucesso);
    inserir(banco(), 2);
    const struct {
        const char* caso;
        std::function<bool()> ferramenta;  // true when it reports that another program holds the database
    } casos[] = {
        {"compactação", [] { return compactarBanco() == ResultadoCompactacao::EmUso; }},
        {"restauração", [&] { return restaurarCopiaBanco(copia) == ResultadoRestauracao::EmUso; }},
    };
    int base = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList antes = nomes(pasta());
        const int linhasAntes = banco().scalar("SELECT count(*) FROM Contribuinte").toInt();
        {
            auto outro = Database::open(caminhoBanco(), Settings::chaveBanco());
            outro->execute("BEGIN IMMEDIATE");
            inserir(*outro, ++base);
            EXPECT_TRUE(c.ferramenta()) << "the tool took the file";
            outro->execute("COMMIT");
        }
        ASSERT_TRUE(GdbBancoDados);
        reabrir();
        EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte WHERE nuCNPJCPFBase = ?", {base}).toInt(), 1)
            << "the other program's row is lost";
        EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), linhasAntes + 1);
        EXPECT_EQ(nomes(pasta()), antes);
    }
}

// A transaction of the other program so large that the engine has written
// part of it into the file already: no backup is made of that half written
// file (it would hold pages never committed, without the journal that undoes
// them), restore and compaction do nothing and say why, and the program's
// own connection stays open throughout.
TEST_F(OutroProgramaBancoTest, UmaTransacaoQueJaEscreveNoArquivo) {
    QTemporaryDir copias;
    const QString copia = copias.filePath("KVO_05032012.BAK");
    const QString anterior = copias.filePath("KVO_04032012.BAK");
    ASSERT_EQ(salvarCopiaBanco(anterior), ResultadoCopiaSeguranca::Sucesso);
    auto outro = Database::open(caminhoBanco(), Settings::chaveBanco());
    outro->execute("PRAGMA cache_size = 2");
    outro->execute("BEGIN");
    outro->execute("CREATE TABLE Enchimento (x BLOB)");
    for (int i = 0; i < 200; ++i) outro->execute("INSERT INTO Enchimento VALUES (randomblob(2000))");
    inserir(*outro, 77);

    QString causa;
    const bool salvo = salvarCopiaBanco(copia, &causa) == ResultadoCopiaSeguranca::Sucesso;
    EXPECT_FALSE(salvo) << "a copy of a half written file";
    EXPECT_EQ(causa, textoCausa(CausaFalha::BancoEmUso));
    EXPECT_EQ(restaurarCopiaBanco(anterior), ResultadoRestauracao::EmUso);
    msgs.expect(QStringLiteral("Não foi possível Compactar/Reparar a base de dados: banco de dados em uso por outro "
                               "programa: feche o outro programa e tente novamente. O banco de dados não foi "
                               "alterado."));
    CompactarRepararBancoDados();
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    outro->execute("ROLLBACK");
    outro.reset();

    ASSERT_TRUE(GdbBancoDados);
    reabrir();
    EXPECT_EQ(banco().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(banco().scalar("SELECT count(*) FROM Contribuinte").toInt(), 1);
    EXPECT_EQ(nomes(copias.path()), QStringList{"KVO_04032012.BAK"});
}

}  // namespace
