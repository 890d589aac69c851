/*
 * Tests the accountant registry: form validation with one message per failed check in a fixed
 * order, inserting and editing rows of the Contador table, the error for a repeated CRC key, the
 * check for declarations before a delete, search by the start of the name, and CRC text and the
 * state list. ContadoresTest derives from DbTest, which supplies db(). completo() builds a record
 * that passes validation, and each test changes only what it checks. inserir writes bare rows
 * holding just the key and the name.
 */
#include "registries/Contadores.h"
#include "support/TestDatabase.h"

namespace kvo {
namespace {

// Every required field is filled, so validarContador returns an empty message; tipoPessoaEscolhido
// is left at its default, which the validation cases show counts as a chosen person type.
CamposContador completo() {
    CamposContador c;
    c.pessoaFisica = true;
    c.nome = QStringLiteral("Maria Contábil");
    c.cpfcnpj = QStringLiteral("111.444.777-35");
    c.crc = QStringLiteral("12.345.678-90");
    c.ufCRC = QStringLiteral("BA");
    c.endereco = QStringLiteral("Rua A");
    c.numero = QStringLiteral("10");
    c.cep = QStringLiteral("40.000-123");
    c.bairro = QStringLiteral("Centro");
    c.municipio = QStringLiteral("Salvador");
    c.uf = QStringLiteral("BA");
    c.telefone = QStringLiteral("7133334444");
    return c;
}

class ContadoresTest : public test::DbTest {
protected:
    // Writes only the three CRC key columns and the name, leaving every other column to the
    // table's defaults.
    void inserir(qint64 base, int digito, const QString& uf, const QString& nome) {
        db().execute(QStringLiteral("INSERT INTO Contador (nuCRCBase, nuCRCDigito, sgUFCRC, nmContador) "
                                    "VALUES (?, ?, ?, ?)"),
                     {base, digito, uf, nome});
    }
};

TEST_F(ContadoresTest, ValidacaoNaOrdemComAsMensagens) {
    struct Caso {
        std::function<void(CamposContador&)> mudar;
        // Blanks made of spaces count as empty, as the name and CRC cases show; for a pessoa
        // física an 11-digit number with a wrong check digit is refused as invalid, and a valid
        // 14-digit number gets the CNPJ message.
        QString mensagem;
    } casos[] = {
        // The name and the number by the captions the window shows for the person type.
        {[](CamposContador& c) { c.nome = " "; }, "Campo Nome é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.nome = " "; c.pessoaFisica = false; }, "Campo Razão Social é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.nome = " "; c.tipoPessoaEscolhido = false; },
         "Campo Nome / Razão Social é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.cpfcnpj.clear(); }, "Campo CPF é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.cpfcnpj.clear(); c.pessoaFisica = false; }, "Campo CNPJ é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.cpfcnpj.clear(); c.tipoPessoaEscolhido = false; },
         "Campo CPF / CNPJ é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.cpfcnpj = "11144477734"; }, "CPF/CNPJ inválido."},
        {[](CamposContador& c) { c.cpfcnpj = "11222333000181"; },
         "O número informado é um CNPJ. Para Pessoa Física informe um CPF."},
        {[](CamposContador& c) { c.crc = "  "; }, "Campo CRC é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.ufCRC.clear(); }, "Campo UF do CRC é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.endereco.clear(); }, "Campo Rua, Avenida, Praça... é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.numero.clear(); }, "Campo Número é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.cep.clear(); }, "Campo CEP é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.bairro.clear(); }, "Campo Bairro é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.municipio.clear(); }, "Campo Município é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.uf.clear(); }, "Campo UF é de preenchimento obrigatório."},
        {[](CamposContador& c) { c.telefone.clear(); }, "Campo Telefone é de preenchimento obrigatório."},
        // Another length is neither masked nor refused; building, complement, fax and e-mail are optional.
        {[](CamposContador& c) { c.cpfcnpj = "1234"; }, ""},
        {[](CamposContador&) {}, ""},
    };
    // A fresh completo() for each case keeps one case's change from leaking into the next, so the
    // message always comes from the single broken field.
    for (const auto& caso : casos) {
        CamposContador c = completo();
        caso.mudar(c);
        EXPECT_EQ(validarContador(c), caso.mensagem);
    }
}

TEST_F(ContadoresTest, GravaAChaveDoCRCEAlteraOResto) {
    CamposContador c = completo();
    // The single quotes are dropped from the stored name, as the nmContador check below shows.
    c.nome = QStringLiteral("Maria 'Contábil'");
    c.crc = QStringLiteral("12345");  // short: the last 2 are also the check digits
    const QVariantMap chave = inserirContador(db(), c);
    Recordset rs = db().query(QStringLiteral("SELECT * FROM Contador"));
    ASSERT_EQ(rs.recordCount(), 1);
    // "12345" splits into base 12345 and check digit 45.
    EXPECT_EQ(rs.integer("nuCRCBase"), 12345);
    EXPECT_EQ(rs.integer("nuCRCDigito"), 45);
    EXPECT_EQ(rs.text("sgUFCRC"), QStringLiteral("BA"));
    EXPECT_EQ(rs.text("nmContador"), QStringLiteral("Maria Contábil"));
    EXPECT_EQ(rs.integer("nuCEP"), 40000123);
    // "111.444.777-35" is stored without its mask as base 111444777, branch 0 and check digit 35,
    // with person type F.
    EXPECT_EQ(rs.integer("nuCNPJCPFBaseContador"), 111444777);
    EXPECT_EQ(rs.integer("nuCNPJCPFFilialContador"), 0);
    EXPECT_EQ(rs.integer("nuCNPJCPFDigitoContador"), 35);
    EXPECT_EQ(rs.text("stTipoPessoa"), QStringLiteral("F"));
    // The key returned by the insert equals the one read back from the stored row.
    EXPECT_EQ(chave, chaveContador(rs));

    c.pessoaFisica = false;
    c.cpfcnpj = QStringLiteral("11.222.333/0001-81");
    c.crc = QStringLiteral("99999999-99");  // an edit never rewrites the key
    c.ufCRC = QStringLiteral("SP");
    c.fax = QStringLiteral("7100000000");
    // The edit locates the row by the old key; the CNPJ "11.222.333/0001-81" becomes base
    // 11222333, branch 1 and type J, while the CRC base and its UF stay 12345 and BA.
    alterarContador(db(), chave, c);
    rs.requery();
    EXPECT_EQ(rs.integer("nuCRCBase"), 12345);
    EXPECT_EQ(rs.text("sgUFCRC"), QStringLiteral("BA"));
    EXPECT_EQ(rs.integer("nuCNPJCPFBaseContador"), 11222333);
    EXPECT_EQ(rs.integer("nuCNPJCPFFilialContador"), 1);
    EXPECT_EQ(rs.text("stTipoPessoa"), QStringLiteral("J"));
    EXPECT_EQ(rs.text("nuFax"), QStringLiteral("7100000000"));
}

// A second insert with the same CRC key must throw a DbError numbered erro::ChaveDuplicada; FAIL
// inside the try reports the case where nothing is thrown.
TEST_F(ContadoresTest, ChaveRepetidaFalhaComoChaveDuplicada) {
    inserirContador(db(), completo());
    try {
        inserirContador(db(), completo());
        FAIL() << "a repeated CRC was stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), erro::ChaveDuplicada);
    }
}

TEST_F(ContadoresTest, DeclaracoesImpedemAExclusao) {
    const QVariantMap chave = inserirContador(db(), completo());
    EXPECT_FALSE(contadorTemDeclaracoes(db(), chave));
    db().execute(QStringLiteral("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                "nuINMBase, nuINMFilial) VALUES (11222333, 1, 81, 123456, 789)"));
    // The declaration names CRC 12345678-90, which is how completo's "12.345.678-90" is stored,
    // but with the UF in lowercase 'ba', so the match the check expects ignores the case of the
    // UF.
    db().execute(QStringLiteral("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, "
                                "nuINMFilial, aaRef, mmRef, nuCRCBase, nuCRCDigito, sgUFCRC) "
                                "VALUES (11222333, 1, 81, 123456, 789, 2024, 5, 12345678, 90, 'ba')"));
    EXPECT_TRUE(contadorTemDeclaracoes(db(), chave));
    excluirContador(db(), chave);  // the refusal belongs to the window; the delete itself deletes
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM Contador")).toInt(), 0);
}

TEST_F(ContadoresTest, PesquisaPorInicioDoNomeComoTextoLiteral) {
    inserir(1, 1, "BA", QStringLiteral("Zé"));
    inserir(2, 2, "BA", QStringLiteral("Ana"));
    inserir(3, 3, "BA", QStringLiteral("Ana Maria"));
    inserir(5, 5, "BA", QStringLiteral("10_0 Contas"));
    inserir(6, 6, "BA", QStringLiteral("1000 Contas"));
    // Names sort so that "1000 Contas" comes before "10_0 Contas", since '0' orders below '_'.
    const Recordset rs = contadoresPorNome(db());
    ASSERT_EQ(rs.recordCount(), 5);
    // A miss (-1) maps to an empty string instead of reading a row that does not exist.
    auto nome = [&](int linha) { return linha < 0 ? QString() : rs.value(linha, "nmContador").toString(); };
    ASSERT_EQ(nome(0), QStringLiteral("1000 Contas"));

    // An empty search text answers row 0; any other text is trimmed and compared
    // case-insensitively, accented letters included, against the start of each name.
    EXPECT_EQ(pesquisarContador(db(), rs, QString()), 0);
    EXPECT_EQ(nome(pesquisarContador(db(), rs, QStringLiteral(" ana "))), QStringLiteral("Ana"));
    EXPECT_EQ(nome(pesquisarContador(db(), rs, QStringLiteral("Ana M"))), QStringLiteral("Ana Maria"));
    EXPECT_EQ(nome(pesquisarContador(db(), rs, QStringLiteral("ZÉ"))), QStringLiteral("Zé"));
    // Wildcards and quotes are plain text.
    EXPECT_EQ(nome(pesquisarContador(db(), rs, QStringLiteral("10_"))), QStringLiteral("10_0 Contas"));
    // A bare "%" matches nothing and an apostrophe finds no row, so neither is treated as a
    // pattern or breaks the query.
    EXPECT_EQ(pesquisarContador(db(), rs, QStringLiteral("%")), -1);
    EXPECT_EQ(pesquisarContador(db(), rs, QStringLiteral("An'a")), -1);
    EXPECT_EQ(pesquisarContador(db(), rs, QStringLiteral("Xavier")), -1);
}

TEST(Contadores, CRCDoEditorEEstados) {
    // The base is padded to eight digits and the check digit to two, joined by a hyphen: 12345 and
    // 7 give "00012345-07".
    EXPECT_EQ(textoCRC(12345, 7), QStringLiteral("00012345-07"));
    const QStringList ufs = ufsBrasil();
    EXPECT_EQ(ufs.size(), 27);
    EXPECT_EQ(ufs.first(), QStringLiteral("AC"));
    EXPECT_EQ(ufs.last(), QStringLiteral("TO"));
}

}  // namespace
}  // namespace kvo
