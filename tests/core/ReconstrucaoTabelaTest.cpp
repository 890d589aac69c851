// The table rebuild inside a transaction with the foreign keys on: the rows
// of a parent leave and come back, and its children stay valid.

#include "core/db/BancoDados.h"
#include "core/upgrade/ReconstrucaoTabela.h"
#include "support/TestDatabase.h"

#include <sqlcipher/sqlite3.h>

namespace kvo::test {
namespace {

class ReconstrucaoTabelaTest : public DbTest {
protected:
    // Seeds a chain that makes Declaracao both a child and a parent. It inserts one Contribuinte,
    // one Declaracao for 2024/5 on the same document and INM columns, and one NotaFiscalRecebida
    // with that same declaration key.
    void SetUp() override {
        DbTest::SetUp();
        db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                     "VALUES (1, 1, 1, 10, 1)");
        db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, nuINMBase, "
                     "nuINMFilial) VALUES (1, 1, 1, 2024, 5, 10, 1)");
        db().execute("INSERT INTO NotaFiscalRecebida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                     "nuINMBase, nuINMFilial, cdTipoDocumento) VALUES (1, 1, 1, 2024, 5, 10, 1, 1)");
    }
};

TEST_F(ReconstrucaoTabelaTest, AParentRebuiltInsideATransactionKeepsItsChildren) {
    // Reading by the lower-case name still finds the table. The name check after the rebuild shows
    // the table keeps its stored spelling "Declaracao".
    const DefinicaoTabela antes = DefinicaoTabela::ler(db(), QStringLiteral("declaracao"));
    DefinicaoTabela nova = antes;
    // Only the definition of dsObservacao changes and its name stays the same, so the column lists
    // before and after must match.
    nova.substituirColuna(QStringLiteral("dsObservacao"), QStringLiteral("dsObservacao VARCHAR(300) COLLATE NOCASE_PT"));
    {
        // The rebuild removes the parent rows and puts them back inside this transaction. The
        // commit succeeds because the child's parent exists again by then.
        Transaction t(db());
        reconstruirTabela(db(), nova);
        EXPECT_NO_THROW(t.commit());
    }
    const DefinicaoTabela depois = DefinicaoTabela::ler(db(), QStringLiteral("Declaracao"));
    EXPECT_EQ(depois.nome(), QStringLiteral("Declaracao"));
    EXPECT_EQ(depois.nomesColunas(), antes.nomesColunas());
    // Both constraint names survive the rebuild, in this order.
    EXPECT_EQ(depois.nomesRestricoes(), (QStringList{"PrimaryKey", "FK_DECLARACAO_CONTRIBUINTEDECL"}));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Declaracao").toInt(), 1);
    // An empty foreign_key_check result means no row refers to a missing parent.
    EXPECT_EQ(db().query("PRAGMA foreign_key_check").recordCount(), 0);
    // The relation still holds: the parent cannot go while a child refers to it.
    EXPECT_THROW(db().execute("DELETE FROM Declaracao"), DbError);
}

// Leaves an orphan child inside a rebuild transaction, and the violation only surfaces when the
// commit is attempted.
TEST_F(ReconstrucaoTabelaTest, AKeyThatLosesItsParentFailsAtTheCommit) {
    DefinicaoTabela d = DefinicaoTabela::ler(db(), QStringLiteral("Declaracao"));
    Transaction t(db());
    reconstruirTabela(db(), d);
    // The child is removed first, because deleting a parent that is still referenced throws at
    // once, as the previous test shows.
    db().execute("DELETE FROM NotaFiscalRecebida");
    db().execute("DELETE FROM Declaracao");
    // No Declaracao exists for month 6, so this row refers to nothing.
    db().execute("INSERT INTO NotaFiscalRecebida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                 "nuINMBase, nuINMFilial) VALUES (1, 1, 1, 2024, 6, 10, 1)");
    EXPECT_THROW(t.commit(), DbError);
    // The refused commit rolled the whole transaction back.
    EXPECT_EQ(db().transactionDepth(), 0);
    // Autocommit being on confirms that no SQLite transaction is left open.
    EXPECT_TRUE(sqlite3_get_autocommit(db().handle()));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Declaracao").toInt(), 1);
    // The seeded rows are back, including the child's original month of 5.
    EXPECT_EQ(db().scalar("SELECT mmRef FROM NotaFiscalRecebida").toInt(), 5);
}

TEST_F(ReconstrucaoTabelaTest, DroppingAMissingConstraintFails) {
    DefinicaoTabela d = DefinicaoTabela::ler(db(), QStringLiteral("Declaracao"));
    try {
        // The table's constraints are "PrimaryKey" and the foreign key, so this name is not found
        // and DbError carries erro::RestricaoInexistente. FAIL is reached only if nothing throws.
        d.removerRestricao(QStringLiteral("PK_DECLARACAO"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), erro::RestricaoInexistente);
    }
}

}  // namespace
}  // namespace kvo::test
