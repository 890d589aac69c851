/*
 * Tests the rules for a taxpayer's economic activities: formatting a code into a list line with an
 * optional tab-separated marker, loading stored activities into such lines, toggling the principal
 * marker, saving lines by mode, checking use in invoices, and looking up CNAE rows. The fixture
 * stores the taxpayer of `chave` in SetUp. Its helpers write activity rows directly and read them
 * back as "code=flag" strings, so each test can compare the stored state. Lines go from
 * CarregarAtividadesContribuinte into LinhasAtividade (the lines, a selection flag per line and a
 * current index), which GravarAtividadesContribuinte and AtividadeUtilizadaEmNotas then consume.
 */
#include "core/rules/AtividadesContribuinte.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

// Codes of the shipped CNAE tables: 6201500 was replaced by 6201501.
constexpr qint64 kPreEscola = 8512100;
// Successor of kSobEncomendaAntiga; ConsultasDoCNAE checks that AtividadeSubstituta returns this
// code as text for the old one.
constexpr qint64 kSobEncomenda = 6201501;
constexpr qint64 kSobEncomendaAntiga = 6201500;
constexpr qint64 kCustomizavel = 6202300;
// Separates a line's text from its marker; RetirarMarcadorAtividade cuts from here on.
const QString kTab = QStringLiteral("\t");

class AtividadesContribuinteTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Each test starts with the fixture taxpayer stored, so the helpers can attach activity
        // rows to its key.
        inserirContribuinte(chave);
    }

    void inserirContribuinte(const ChaveContribuinte& c) {
        // valores() fills the five key placeholders in the order the column list names them; the
        // INM digit is fixed at 0.
        db().execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                    "nuINMBase, nuINMFilial, nuINMDigito, dsRazaoSocial) VALUES (?, ?, ?, ?, ?, 0, 'X')"),
                     c.valores());
    }
    void armazenar(qint64 cd, const QVariant& flag, const ChaveContribuinte& c) {
        // The flag is a QVariant so that a null QVariant stores SQL Null, which loading reads as
        // principal.
        db().execute(QStringLiteral("INSERT INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, "
                                    "nuCNPJCPFDigito, cdAtividade, flAtividadePrincipal, nuINMBase, nuINMFilial) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {c.nuCNPJCPFBase, c.nuCNPJCPFFilial, c.nuCNPJCPFDigito, cd, flag, c.nuINMBase, c.nuINMFilial});
    }
    void armazenar(qint64 cd, const QVariant& flag) { armazenar(cd, flag, chave); }
    // Stored code -> flag ("null" for Null), in code order.
    QStringList armazenadas() {
        // filtro() is the WHERE clause on the taxpayer key and is bound by valores(); ordering by
        // code makes the result comparable with a fixed list.
        Recordset rs = db().query(QStringLiteral("SELECT cdAtividade, flAtividadePrincipal FROM "
                                                 "AtividadeEconomicaContribuinte WHERE ") +
                                      ChaveContribuinte::filtro() + QStringLiteral(" ORDER BY cdAtividade"),
                                  chave.valores());
        QStringList r;
        // A Null flag reads as the word "null" through text()'s default, so it stays apart from an
        // empty string.
        for (; !rs.eof(); rs.moveNext())
            r << QString::number(rs.integer(QStringLiteral("cdAtividade"))) + QLatin1Char('=') +
                     rs.text(QStringLiteral("flAtividadePrincipal"), QStringLiteral("null"));
        return r;
    }
    QString descricao(qint64 cd) {
        // Expected lines take their descriptions from the table, so they match what loading
        // builds.
        return db().scalar(QStringLiteral("SELECT dsAtividade FROM CNAE WHERE cdAtividade = ?"), {cd}).toString();
    }
    // An issued invoice of another taxpayer's declaration using the activity.
    void notaComAtividade(qint64 cd) {
        // A different key, so any use the test finds is in another taxpayer's invoice, not the
        // fixture's.
        const ChaveContribuinte outro{22222222, 1, 2, 654321, 1};
        inserirContribuinte(outro);
        // The invoice row carries the same key and reference period as this declaration.
        db().execute(QStringLiteral("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                    "aaRef, mmRef, nuINMBase, nuINMFilial) VALUES (?, ?, ?, 2024, 5, ?, ?)"),
                     outro.valores());
        db().execute(QStringLiteral("INSERT INTO NotaFiscalEmitida (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                    "aaRef, mmRef, nuINMBase, nuINMFilial, cdAtividade) VALUES (?, ?, ?, 2024, 5, ?, ?, ?)"),
                     outro.valores() + Params{cd});
    }

    ChaveContribuinte chave{11222333, 1, 81, 123456, 1};
};

TEST(LinhaAtividade, FormatoCodigoEMarcadores) {
    // The code is padded to seven digits and split 4-1-2: 111301 becomes 0111301, then
    // "0111-3/01".
    EXPECT_EQ(FormatarCodigoAtividade(8512100), "8512-1/00");
    EXPECT_EQ(FormatarCodigoAtividade(111301), "0111-3/01");
    const QString linha = LinhaAtividade(8512100, QStringLiteral("Educação infantil - pré-escola"));
    EXPECT_EQ(linha, "- 8512-1/00 - Educação infantil - pré-escola");
    // CodigoAtividadeLinha reads the code back from the formatted line, undoing the dashes and
    // slash.
    EXPECT_EQ(CodigoAtividadeLinha(linha), 8512100);
    EXPECT_EQ(CodigoAtividadeLinha(LinhaAtividade(111301, "x")), 111301);

    // After a tab, any text counts as principal except the inactive marker, as the last case
    // shows; stripping always gives back the bare line.
    struct Caso { QString sufixo; bool principal; };
    const Caso casos[] = {
        {"", false},
        {"\t - Atividade Principal", true},
        {"\tAtividade Principal", true},
        {"\t - Atividade Inativa", false},
        {"\tAtividade qualquer", true},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(LinhaAtividadePrincipal(linha + c.sufixo), c.principal) << c.sufixo.toStdString();
        EXPECT_EQ(RetirarMarcadorAtividade(linha + c.sufixo), linha);
    }
}

// The lines come out in code order (6201500, 6201501, 6202300, 8512100), whatever order the rows
// were stored in.
TEST_F(AtividadesContribuinteTest, CarregarMarcaPrincipalEInativa) {
    armazenar(kPreEscola, QStringLiteral("S"));
    armazenar(kCustomizavel, QStringLiteral("N"));
    armazenar(kSobEncomenda, QVariant());                      // Null counts as principal
    armazenar(kSobEncomendaAntiga, QStringLiteral("S"));       // inactive wins over principal
    const QStringList linhas = CarregarAtividadesContribuinte(db(), chave);
    EXPECT_EQ(linhas, QStringList({
                          LinhaAtividade(kSobEncomendaAntiga, descricao(kSobEncomendaAntiga)) + kTab +
                              " - Atividade Inativa",
                          LinhaAtividade(kSobEncomenda, descricao(kSobEncomenda)) + kTab + " - Atividade Principal",
                          LinhaAtividade(kCustomizavel, descricao(kCustomizavel)),
                          LinhaAtividade(kPreEscola, descricao(kPreEscola)) + kTab + " - Atividade Principal",
                      }));
}

TEST_F(AtividadesContribuinteTest, PrincipalInativaNaoContaComoPrincipal) {
    armazenar(kSobEncomendaAntiga, QStringLiteral("S"));
    // The only flagged row is an inactive code, so the list holds an inactive marker and no
    // principal one; an empty list has none either.
    EXPECT_FALSE(ListaPossuiAtividadePrincipal(CarregarAtividadesContribuinte(db(), chave)));
    EXPECT_FALSE(ListaPossuiAtividadePrincipal({}));
}

TEST(MarcarAtividadePrincipal, AlternaEMoveOMarcador) {
    const QString a = LinhaAtividade(1, "A"), b = LinhaAtividade(2, "B");
    const QString marca = QStringLiteral("\tAtividade Principal");
    // The third member is the index of the current line; the marker is added to, or removed from,
    // only that line.
    LinhasAtividade l{{a, b}, {false, false}, 0};
    MarcarAtividadePrincipal(l);
    EXPECT_EQ(l.linhas, QStringList({a + marca, b}));
    // Marking the line that already holds the marker takes it off instead of adding a second one.
    MarcarAtividadePrincipal(l);  // again on the principal line: off
    EXPECT_EQ(l.linhas, QStringList({a, b}));
    MarcarAtividadePrincipal(l);
    l.atual = 1;
    // The marker leaves line a as it lands on line b, so at most one line holds it.
    MarcarAtividadePrincipal(l);  // another line: the marker moves
    EXPECT_EQ(l.linhas, QStringList({a, b + marca}));

    LinhasAtividade carregada{{a + "\t - Atividade Principal", b}, {false, false}, 0};
    // The loaded marker form " - Atividade Principal" is also recognised and toggled off.
    MarcarAtividadePrincipal(carregada);  // the loaded principal toggles off
    EXPECT_EQ(carregada.linhas, QStringList({a, b}));

    LinhasAtividade semAtual{{a}, {false}, -1};
    // With no current line (-1), nothing changes.
    MarcarAtividadePrincipal(semAtual);
    EXPECT_EQ(semAtual.linhas, QStringList({a}));
}

TEST_F(AtividadesContribuinteTest, InserirSoAsQueFaltamEAlterarMoveAPrincipal) {
    armazenar(kPreEscola, QStringLiteral("S"));
    LinhasAtividade l{{LinhaAtividade(kPreEscola, "x") + "\t - Atividade Principal", LinhaAtividade(kCustomizavel, "y"),
                       LinhaAtividade(kSobEncomenda, "z") + "\tAtividade Principal"},
                      {false, false, false}};
    // 8512100 already exists with S and is left as it is; only the two missing codes are inserted,
    // with S where a marker is present and N otherwise.
    GravarAtividadesContribuinte(db(), chave, QStringLiteral("INSERIR"), l);
    EXPECT_EQ(armazenadas(), QStringList({"6201501=S", "6202300=N", "8512100=S"}));

    l.linhas[0] = RetirarMarcadorAtividade(l.linhas[0]);
    // ALTERAR rewrites each listed code's flag from its line's marker, so 8512100 drops to N while
    // 6201501 keeps S.
    GravarAtividadesContribuinte(db(), chave, QStringLiteral("ALTERAR"), l);
    EXPECT_EQ(armazenadas(), QStringList({"6201501=S", "6202300=N", "8512100=N"}));

    // No principal marker clears the flag; an empty list changes nothing.
    l.linhas[2] = RetirarMarcadorAtividade(l.linhas[2]);
    GravarAtividadesContribuinte(db(), chave, QStringLiteral("ALTERAR"), l);
    EXPECT_EQ(armazenadas(), QStringList({"6201501=N", "6202300=N", "8512100=N"}));
    armazenar(kSobEncomendaAntiga, QStringLiteral("S"));
    GravarAtividadesContribuinte(db(), chave, QStringLiteral("ALTERAR"), {});
    GravarAtividadesContribuinte(db(), chave, QStringLiteral("OUTRA"), l);
    // 6201500 keeps its S after both calls: the empty list and the mode "OUTRA" did not touch it.
    EXPECT_EQ(armazenadas(), QStringList({"6201500=S", "6201501=N", "6202300=N", "8512100=N"}));
}

TEST_F(AtividadesContribuinteTest, ExcluirApagaSoAsMarcadas) {
    armazenar(kPreEscola, QStringLiteral("S"));
    armazenar(kCustomizavel, QStringLiteral("N"));
    // Loaded lines are in code order, so the true flag selects 6202300 and the false one 8512100.
    const LinhasAtividade l{CarregarAtividadesContribuinte(db(), chave), {true, false}};
    GravarAtividadesContribuinte(db(), chave, QStringLiteral("EXCLUIR"), l);
    EXPECT_EQ(armazenadas(), QStringList({"8512100=S"}));
}

TEST_F(AtividadesContribuinteTest, GravacaoQueFalhaNaoDeixaMetade) {
    // The second line names a code the CNAE table lacks: its insert fails
    // after the first one ran.
    const LinhasAtividade l{{LinhaAtividade(kPreEscola, "x"), LinhaAtividade(9999999, "y")}, {false, false}};
    // 9999999 has no CNAE row; the insert of 8512100 had already run, yet the check that follows
    // finds nothing stored.
    EXPECT_THROW(GravarAtividadesContribuinte(db(), chave, QStringLiteral("INSERIR"), l), DbError);
    EXPECT_TRUE(armazenadas().isEmpty());
    // The failed save leaves no transaction open.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(AtividadesContribuinteTest, AtividadeEmUsoDiretaOuComoSucessora) {
    notaComAtividade(kSobEncomendaAntiga);
    const QString sucessora = LinhaAtividade(kSobEncomenda, descricao(kSobEncomenda)) + "\t - Atividade Principal";
    const QString livre = LinhaAtividade(kPreEscola, descricao(kPreEscola));
    const QString antiga = LinhaAtividade(kSobEncomendaAntiga, descricao(kSobEncomendaAntiga));
    // The successor line counts as used because its predecessor 6201500 is in an invoice; the
    // result is the line without its leading "- " and without its marker.
    EXPECT_EQ(AtividadeUtilizadaEmNotas(db(), {{livre, sucessora}, {true, true}}),
              "6201-5/01 - " + descricao(kSobEncomenda));
    EXPECT_EQ(AtividadeUtilizadaEmNotas(db(), {{antiga}, {true}}), antiga.mid(2));
    // Only selected lines are checked: with the successor unselected and the free line unused, the
    // result is empty.
    EXPECT_EQ(AtividadeUtilizadaEmNotas(db(), {{livre, sucessora}, {true, false}}), "");
    EXPECT_EQ(AtividadeUtilizadaEmNotas(db(), {}), "");
}

TEST_F(AtividadesContribuinteTest, ConsultasDoCNAE) {
    EXPECT_TRUE(AtividadeInativa(db(), kSobEncomendaAntiga));
    EXPECT_FALSE(AtividadeInativa(db(), kPreEscola));
    // A code missing from CNAE counts as active.
    EXPECT_FALSE(AtividadeInativa(db(), 1));
    EXPECT_EQ(AtividadeSubstituta(db(), kSobEncomendaAntiga), "6201501");
    EXPECT_EQ(AtividadeSubstituta(db(), kPreEscola), "");
    db().failNextMatching(QStringLiteral("FROM CNAE"));
    // When the CNAE query fails, AtividadeInativa answers false instead of throwing.
    EXPECT_FALSE(AtividadeInativa(db(), kSobEncomendaAntiga));
}

}  // namespace
}  // namespace kvo
