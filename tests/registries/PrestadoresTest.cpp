/*
 * Tests the provider registry against a test database: the order and wording of validarPrestador's
 * messages, how inserirPrestador, alterarPrestador and excluirPrestador store a row, the
 * bank-backed queries, and the installable query hook. Each test starts from the DbTest fixture's
 * database. The inserir helper writes raw rows, so the query tests do not depend on
 * inserirPrestador. Failures are injected with failNextMatching, and the shown message is checked
 * through msgs.
 */
#include "core/db/BancoDados.h"
#include "registries/Prestadores.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

// Matches the CPF row that later tests insert as base 111444777, filial 0, digit 35.
const QString kCPF = QStringLiteral("11144477735");
// Matches the CNPJ row that later tests insert as base 11222333, filial 1, digit 81.
const QString kCNPJ = QStringLiteral("11222333000181");
const QString kINM = QStringLiteral("12345678978");

class PrestadoresTest : public test::DbTest {
protected:
    // Writes a provider row with bound values. The number and the INM arrive already split into
    // base, filial and digit columns, the name is always 'P', and tipo is bound last to
    // stTipoPessoa.
    void inserir(const QString& tipo, qint64 base, int filial, int digito, qint64 inmBase, int inmFilial,
                 int inmDigito, const QString& municipio) {
        db().execute(QStringLiteral("INSERT INTO Prestador (nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, "
                                    "nuCNPJCPFDigitoPrestador, nuINMBasePrestador, nuINMFilialPrestador, "
                                    "nuINMDigitoPrestador, dsRazaoSocialPrestador, dsMunicipioPrestador, "
                                    "stTipoPessoa) VALUES (?, ?, ?, ?, ?, ?, 'P', ?, ?)"),
                     {base, filial, digito, inmBase, inmFilial, inmDigito, municipio, tipo});
    }
    // Uses the bank-backed query object directly. consultaPrestador() answers false until
    // something is installed, as the last test shows.
    ConsultaPrestadorBanco& consulta() { return consultaPrestadorBanco(); }
};

// Each case expects the first rule its fields break. Cases are built so that every earlier rule
// passes, which checks the order of the rules as well as their wording. An empty message means the
// fields are accepted.
TEST_F(PrestadoresTest, ValidacaoNaOrdemComAsMensagens) {
    // A legal person with no INM (0, 0, 0) in "OUT" gives the duplicate cases below a row to
    // collide with.
    inserir(QStringLiteral("J"), 11222333, 1, 81, 0, 0, 0, QStringLiteral("OUT"));
    using M = MunicipioPrestador;
    struct Caso {
        CamposPrestador campos;
        // The duplicate check runs only when inserting. The same registered CNPJ with inserindo
        // false is accepted.
        bool inserindo;
        // Left empty when validation must pass.
        QString mensagem;
    } casos[] = {
        // The name and the number by the captions the window shows for the person type.
        {{true, QStringLiteral("  "), kCPF, {}, M::Nenhum}, true,
         QStringLiteral("Campo Nome é de preenchimento obrigatório.")},
        {{false, QStringLiteral("  "), kCNPJ, {}, M::Nenhum}, true,
         QStringLiteral("Campo Razão Social é de preenchimento obrigatório.")},
        {{true, QStringLiteral("  "), kCPF, {}, M::Nenhum, false}, true,
         QStringLiteral("Campo Nome / Razão Social é de preenchimento obrigatório.")},
        {{true, QStringLiteral("Ana"), QStringLiteral(" "), {}, M::Nenhum}, true,
         QStringLiteral("Campo CPF é de preenchimento obrigatório.")},
        {{false, QStringLiteral("Firma"), QStringLiteral(" "), {}, M::Nenhum}, true,
         QStringLiteral("Campo CNPJ é de preenchimento obrigatório.")},
        {{false, QStringLiteral("Firma"), QStringLiteral(" "), {}, M::Nenhum, false}, true,
         QStringLiteral("Campo CPF / CNPJ é de preenchimento obrigatório.")},
        {{true, QStringLiteral("Ana"), QStringLiteral("111.444.777-34"), {}, M::Nenhum}, true,
         QStringLiteral("CPF/CNPJ inválido.")},
        {{true, QStringLiteral("Ana"), kCNPJ, {}, M::Nenhum}, true,
         QStringLiteral("O número informado é um CNPJ. Para Pessoa Física informe um CPF.")},
        {{false, QStringLiteral("Ana"), kCPF, {}, M::Nenhum}, true,
         QStringLiteral("O número informado é um CPF. Para Pessoa Jurídica informe um CNPJ.")},
        {{false, QStringLiteral("Firma"), QStringLiteral("12345678000195"), {}, M::Orvalina}, true,
         QStringLiteral(
             "Campo INM é de preenchimento obrigatório para Pessoas Jurídicas com estabelecimento em Orvalina.")},
        {{false, QStringLiteral("Firma"), QStringLiteral("12345678000195"), QStringLiteral("123.456/789-77"),
          M::Orvalina},
         true, QStringLiteral("INM inválido.")},
        // The number is registered (with no INM): a new row without INM is refused...
        {{false, QStringLiteral("Firma"), QStringLiteral("11.222.333/0001-81"), {}, M::Outros}, true,
         QStringLiteral("Impossível Inserir Contribuinte. Já existe prestador com CNPJ e INM informados.")},
        // ...with another INM it is a second row; an edit never runs the test.
        {{false, QStringLiteral("Firma"), kCNPJ, kINM, M::Orvalina}, true, {}},
        {{false, QStringLiteral("Firma"), kCNPJ, {}, M::Outros}, false, {}},
        // A natural person needs no INM in Orvalina; a legal one elsewhere neither.
        {{true, QStringLiteral("Ana"), kCPF, {}, M::Orvalina}, true, {}},
        {{false, QStringLiteral("Firma"), QStringLiteral("12345678000195"), {}, M::Nenhum}, true, {}},
    };
    // Streams the number so that a failing case can be told apart in the output.
    for (const auto& c : casos)
        EXPECT_EQ(validarPrestador(c.campos, c.inserindo), c.mensagem) << c.campos.cpfcnpj.toStdString();
}

TEST_F(PrestadoresTest, GravaDivideOsNumerosEAlteraSemTocarNaChave) {
    // Masked numbers and a name with both kinds of quote go in. The returned map is the row's key.
    const QVariantMap chave = inserirPrestador(
        db(), {false, QStringLiteral("Firma \"Boa\" D'Ouro"), QStringLiteral("11.222.333/0001-81"),
               QStringLiteral("123.456/789-78"), MunicipioPrestador::Orvalina});
    Recordset rs = db().query(QStringLiteral("SELECT * FROM Prestador"));
    ASSERT_EQ(rs.recordCount(), 1);
    // "11.222.333/0001-81" is split into base 11222333, filial 1 (from 0001) and digit 81.
    EXPECT_EQ(rs.integer("nuCNPJCPFBasePrestador"), 11222333);
    EXPECT_EQ(rs.integer("nuCNPJCPFFilialPrestador"), 1);
    EXPECT_EQ(rs.integer("nuCNPJCPFDigitoPrestador"), 81);
    // "123.456/789-78" is split the same way into 123456, 789 and 78.
    EXPECT_EQ(rs.integer("nuINMBasePrestador"), 123456);
    EXPECT_EQ(rs.integer("nuINMFilialPrestador"), 789);
    EXPECT_EQ(rs.integer("nuINMDigitoPrestador"), 78);
    // Both quote characters are dropped from the name before it is stored.
    EXPECT_EQ(rs.text("dsRazaoSocialPrestador"), QStringLiteral("Firma Boa DOuro"));
    // Orvalina is stored as "ORV" and the legal person type as "J".
    EXPECT_EQ(rs.text("dsMunicipioPrestador"), QStringLiteral("ORV"));
    EXPECT_EQ(rs.text("stTipoPessoa"), QStringLiteral("J"));
    // The key returned on insert equals the one read back from the row, so it can be handed to
    // alterarPrestador and excluirPrestador.
    EXPECT_EQ(chave, chavePrestador(rs));

    // An edit writes person type, name, INM and municipality only.
    alterarPrestador(db(), chave, {true, QStringLiteral("Outro"), QStringLiteral("99999999999"),
                                   QStringLiteral("123.456/789-78"), MunicipioPrestador::Nenhum});
    // Re-reads the same row after the edit. The base stays 11222333 even though a different number
    // was passed, because the key columns are not written.
    rs.requery();
    EXPECT_EQ(rs.integer("nuCNPJCPFBasePrestador"), 11222333);
    EXPECT_EQ(rs.text("dsRazaoSocialPrestador"), QStringLiteral("Outro"));
    // Nenhum is stored as "OUT", and a true first field gives type "F".
    EXPECT_EQ(rs.text("dsMunicipioPrestador"), QStringLiteral("OUT"));
    EXPECT_EQ(rs.text("stTipoPessoa"), QStringLiteral("F"));

    // Deleting by the same key leaves the table empty.
    excluirPrestador(db(), chave);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Prestador")).toInt(), 0);
}

// A CPF has no branch, so "111.444.777-35" gives filial 0 and digit 35. An empty INM is stored as
// zeros, and Nenhum as "OUT".
TEST_F(PrestadoresTest, CPFSemINMGravaZerosEOutros) {
    inserirPrestador(db(), {true, QStringLiteral("Ana"), QStringLiteral("111.444.777-35"), {}, MunicipioPrestador::Nenhum});
    Recordset rs = db().query(QStringLiteral("SELECT * FROM Prestador"));
    EXPECT_EQ(rs.integer("nuCNPJCPFBasePrestador"), 111444777);
    EXPECT_EQ(rs.integer("nuCNPJCPFFilialPrestador"), 0);
    EXPECT_EQ(rs.integer("nuCNPJCPFDigitoPrestador"), 35);
    EXPECT_EQ(rs.integer("nuINMBasePrestador"), 0);
    EXPECT_EQ(rs.integer("nuINMDigitoPrestador"), 0);
    EXPECT_EQ(rs.text("dsMunicipioPrestador"), QStringLiteral("OUT"));
}

TEST_F(PrestadoresTest, ConsultasParaExistenteEAusenteDentroEForaDoMunicipio) {
    // Two rows share the CNPJ and differ only by INM, both in ORV. A third row is a CPF in OUT.
    inserir(QStringLiteral("J"), 11222333, 1, 81, 123456, 789, 78, QStringLiteral("ORV"));
    inserir(QStringLiteral("J"), 11222333, 1, 81, 100, 172, 0, QStringLiteral("ORV"));
    inserir(QStringLiteral("F"), 111444777, 0, 35, 0, 0, 0, QStringLiteral("OUT"));

    Recordset rs;
    // Returns true and fills rs with both rows of the number, positioned on the first.
    EXPECT_TRUE(consulta().RetornaDadosPrestador(rs, 11222333, 1, 81));
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.absolutePosition(), 0);
    // A number with no rows returns false and leaves rs empty, not holding the previous result.
    EXPECT_FALSE(consulta().RetornaDadosPrestador(rs, 12345678, 1, 95));
    EXPECT_EQ(rs.recordCount(), 0);

    // With no INM, any row of the number counts. With an INM, only a row holding that INM counts.
    EXPECT_TRUE(consulta().ExistePrestador("J", kCNPJ, {}));
    EXPECT_TRUE(consulta().ExistePrestador("J", kCNPJ, kINM));
    EXPECT_FALSE(consulta().ExistePrestador("J", kCNPJ, QStringLiteral("65432100140")));
    EXPECT_FALSE(consulta().ExistePrestador("J", QStringLiteral("12345678000195"), {}));
    EXPECT_TRUE(consulta().ExistePrestador("F", kCPF, {}));
    EXPECT_FALSE(consulta().ExistePrestador("F", QStringLiteral("12345678909"), {}));

    // The municipality must also match. The CNPJ exists only in ORV and the CPF only in OUT.
    EXPECT_TRUE(consulta().ExistePrestadorMunicipio("J", kCNPJ, "ORV"));
    EXPECT_FALSE(consulta().ExistePrestadorMunicipio("J", kCNPJ, "OUT"));
    EXPECT_TRUE(consulta().ExistePrestadorMunicipio("F", kCPF, "OUT"));
    EXPECT_FALSE(consulta().ExistePrestadorMunicipio("F", kCPF, "ORV"));
    EXPECT_FALSE(consulta().ExistePrestadorMunicipio("J", QStringLiteral("12345678000195"), "ORV"));
    // Values are bound: a quote is only a value that matches nothing.
    EXPECT_FALSE(consulta().ExistePrestadorMunicipio("J", kCNPJ, "ORV' OR '1'='1"));
    // An empty number finds nothing.
    EXPECT_FALSE(consulta().ExistePrestador("J", QString(), {}));
}

TEST_F(PrestadoresTest, ConsultaComFalhaDoBancoMostraOErroERespondeFalso) {
    inserir(QStringLiteral("J"), 11222333, 1, 81, 0, 0, 0, QStringLiteral("OUT"));
    // A result read before the failure, to show that a failed query does not touch it.
    Recordset anterior = db().query(QStringLiteral("SELECT * FROM Prestador"));
    // The next statement containing "FROM Prestador" fails with code 3046. The shown message must
    // contain that code.
    db().failNextMatching(QStringLiteral("FROM Prestador"), 3046);
    msgs.expectContains(QStringLiteral("3046"));
    EXPECT_FALSE(consulta().RetornaDadosPrestador(anterior, 11222333, 1, 81));
    // The recordset passed in still holds its single row.
    EXPECT_EQ(anterior.recordCount(), 1);  // left as it was
    db().failNextMatching(QStringLiteral("FROM Prestador"), 3046);
    msgs.expectContains(QStringLiteral("3046"));
    EXPECT_FALSE(consulta().ExistePrestador("J", kCNPJ, {}));
}

TEST_F(PrestadoresTest, ConsultasInstaladasRespondemPeloBanco) {
    inserir(QStringLiteral("F"), 111444777, 0, 35, 0, 0, 0, QStringLiteral("OUT"));
    // Before anything is installed, consultaPrestador() answers false even though the row exists.
    EXPECT_FALSE(consultaPrestador().ExistePrestador("F", kCPF, {}));  // nothing installed yet
    definirConsultaPrestador(&consultaPrestadorBanco());
    EXPECT_TRUE(consultaPrestador().ExistePrestador("F", kCPF, {}));
    // Uninstalls the query again so that later tests start with nothing installed.
    definirConsultaPrestador(nullptr);
}

}  // namespace
}  // namespace kvo
