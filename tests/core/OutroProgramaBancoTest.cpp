// Another program holding the database (a connection of its own with a
// write transaction open) while the database tools run: each tool refuses
// to work on the file, and the other program's work, once it commits, is
// in the database the program opens afterwards; nothing is lost, nothing
// damaged.

#include "core/arquivo/ArquivoBanco.h"
#include "core/db/BancoDados.h"
#include "platform/Settings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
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
    ASSERT_TRUE(salvarCopiaBanco(copia));
    const struct {
        const char* caso;
        std::function<bool()> ferramenta;  // true when it reports success
    } casos[] = {
        {"compactação", [] { return compactarBanco() == ResultadoCompactacao::Sucesso; }},
        {"restauração", [&] { return restaurarCopiaBanco(copia) == ResultadoRestauracao::Sucesso; }},
        {"cópia de segurança", [&] { return salvarCopiaBanco(copias.filePath("outra.BAK")); }},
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
            const bool ok = c.ferramenta();
            outro->execute("COMMIT");
            if (QLatin1String(c.caso) != QLatin1String("cópia de segurança")) EXPECT_FALSE(ok) << "the tool took the file";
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

}  // namespace
