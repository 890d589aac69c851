/*
 * Tests the taxpayer record rules against the test database. Insertion splits the typed INM, CNPJ
 * and CEP into numeric columns and can write the economic activities in the same transaction.
 * Alteration rewrites the row, and deletion is refused while a declaration exists. Failures
 * injected with failNextMatching show that a failed activity write leaves no change behind.
 */
#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/Contribuintes.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

// Key parts as taken from the campos() fixture: the CNPJ base, branch and check digits, then the
// INM base and branch.
const ChaveContribuinte kChave{11222333, 1, 81, 123456, 789};

class ContribuintesTest : public test::DbTest {
protected:
    CamposContribuinte campos() {
        CamposContribuinte c;
        c.inm = QStringLiteral("123.456/789-78");
        c.cnpj = QStringLiteral("11.222.333/0001-81");
        c.tipoServico = QStringLiteral("SG");
        c.razaoSocial = QStringLiteral("Escola \"Aurora\"");
        c.endereco = QStringLiteral("Rua A");
        c.numero = QStringLiteral("10");
        c.bairro = QStringLiteral("Centro");
        c.cep = QStringLiteral("40.000-123");
        c.telefone = QStringLiteral("7133334444");
        c.dataHabilitacao = QDate(2010, 5, 3);
        c.atividades.linhas = {LinhaAtividade(8512100, QStringLiteral("a")),
                               LinhaAtividade(8513900, QStringLiteral("b")) + QLatin1Char('\t') + kMarcadorPrincipal};
        c.atividades.marcadas = {false, false};
        return c;
    }
    // Activities as code=flag pairs ordered by code, so whole sets can be compared.
    QStringList atividades() {
        QStringList r;
        Recordset rs = db().query(QStringLiteral("SELECT cdAtividade, flAtividadePrincipal FROM "
                                                 "AtividadeEconomicaContribuinte ORDER BY cdAtividade"));
        for (; !rs.eof(); rs.moveNext())
            r << QString::number(rs.integer(QStringLiteral("cdAtividade"))) + QLatin1Char('=') +
                     rs.text(QStringLiteral("flAtividadePrincipal"));
        return r;
    }
    qint64 linhas(const char* tabela) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(tabela)).toLongLong();
    }
};

TEST_F(ContribuintesTest, InsereLinhaEAtividadesEDivideOsNumerosDigitados) {
    EXPECT_FALSE(existeContribuinte(db(), campos()));
    EXPECT_EQ(inserirContribuinte(db(), campos(), true), kChave);
    EXPECT_TRUE(existeContribuinte(db(), campos()));
    Recordset rs = db().query(QStringLiteral("SELECT * FROM Contribuinte WHERE ") + ChaveContribuinte::filtro(),
                              kChave.valores());
    ASSERT_EQ(rs.recordCount(), 1);
    // The check digits 78 are split from the typed INM, and the CEP loses its punctuation to
    // become 40000123.
    EXPECT_EQ(rs.integer("nuINMDigito"), 78);
    // Quotes are removed from the company name before it is stored.
    EXPECT_EQ(rs.text("dsRazaoSocial"), "Escola Aurora");
    EXPECT_EQ(rs.integer("nuCEP"), 40000123);
    EXPECT_EQ(rs.text("flExisteDeclaracaoGravada"), "N");
    EXPECT_EQ(rs.date("dthabilitadoNFS"), QDate(2010, 5, 3));
    EXPECT_EQ(atividades(), QStringList({"8512100=N", "8513900=S"}));
}

TEST_F(ContribuintesTest, LinhaEAtividadesNumaSoTransacao) {
    // Error 3051 makes the next activities insert fail. The whole insert rolls back, leaving no
    // Contribuinte row.
    db().failNextMatching(QStringLiteral("^INSERT INTO AtividadeEconomicaContribuinte"), 3051);
    EXPECT_THROW(inserirContribuinte(db(), campos(), true), DbError);
    EXPECT_EQ(linhas("Contribuinte"), 0);

    // With the third argument false, no activities are written.
    inserirContribuinte(db(), campos(), false);
    EXPECT_EQ(atividades(), QStringList());
    CamposContribuinte novo = campos();
    novo.razaoSocial = QStringLiteral("Outra");
    db().failNextMatching(QStringLiteral("^UPDATE AtividadeEconomicaContribuinte"), 3051);
    EXPECT_THROW(alterarContribuinte(db(), kChave, novo, true, true), DbError);
    // The name change is undone together with the failed activity update.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsRazaoSocial FROM Contribuinte")).toString(), "Escola Aurora");
    EXPECT_EQ(atividades(), QStringList());
}

TEST_F(ContribuintesTest, AlteracaoGuardaEnderecoSoQuandoPedido) {
    inserirContribuinte(db(), campos(), false);
    CamposContribuinte novo = campos();
    novo.razaoSocial = QStringLiteral("Nova");
    novo.endereco = QStringLiteral("Rua B");
    // With both flags false, the new name is stored but the old address stays.
    alterarContribuinte(db(), kChave, novo, false, false);
    Recordset rs = db().query(QStringLiteral("SELECT dsRazaoSocial, dsEndereco FROM Contribuinte"));
    EXPECT_EQ(rs.text("dsRazaoSocial"), "Nova");
    EXPECT_EQ(rs.text("dsEndereco"), "Rua A");
    alterarContribuinte(db(), kChave, novo, true, true);
    rs = db().query(QStringLiteral("SELECT dsEndereco FROM Contribuinte"));
    EXPECT_EQ(rs.text("dsEndereco"), "Rua B");
    EXPECT_EQ(atividades(), QStringList({"8512100=N", "8513900=S"}));
}

TEST_F(ContribuintesTest, ExclusaoRecusadaComDeclaracao) {
    inserirContribuinte(db(), campos(), true);
    db().execute(QStringLiteral("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, aaRef, mmRef, "
                                "nuINMBase, nuINMFilial) VALUES (?, ?, ?, 2024, 3, ?, ?)"),
                 kChave.valores());
    // Any Declaracao row with the same key blocks deletion with this message. With none, the empty
    // string means deletion is allowed.
    EXPECT_EQ(recusaExclusaoContribuinte(db(), kChave),
              "Não é possível excluir Contribuinte. Existe pelo menos uma declaração associada a este contribuinte.");
    db().execute(QStringLiteral("DELETE FROM Declaracao"));
    EXPECT_EQ(recusaExclusaoContribuinte(db(), kChave), "");
    excluirContribuinte(db(), kChave);
    EXPECT_EQ(linhas("Contribuinte"), 0);
    // Deleting removes the activity rows along with the taxpayer.
    EXPECT_EQ(linhas("AtividadeEconomicaContribuinte"), 0);
}

}  // namespace
}  // namespace kvo
