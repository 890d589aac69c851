/*
 * Tests the accountant registry window frmCadContador against the fixture database. Each test
 * seeds Contador rows with inserirContador, builds a fresh window with abrir and drives its
 * controls by object name with helpers such as clicar and digitar. msgs lists the message boxes
 * expected next and the answer to give each one. ContextoEdicao reports the edit state, which
 * moves between "INICIAL", "NEXCLUSAO" and "CONFIRMACAO" as buttons are clicked. TearDown destroys
 * the window before the database fixture tears down.
 */
#include "registries/ui/frmCadContador.h"
#include "registriesui/LinhasCadastro.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <memory>

namespace kvo {
namespace {

using namespace kvo::test;

class frmCadContadorTest : public DbTest {
protected:
    void TearDown() override {
        w.reset();
        DbTest::TearDown();
    }
    // Kept out of SetUp so tests can seed rows first, because the window shows the first record as
    // soon as it is built.
    void abrir() { w = std::make_unique<frmCadContador>(); }
    // A complete new accountant, natural person.
    void novo(const QString& crc, const QString& ufCRC) {
        // Fills every field the confirm checks. 11144477735 is a valid CPF, which the test that
        // changes its last digit to 4 relies on.
        clicar(w.get(), "cmdInserir");
        digitar(w.get(), "txtNomeContador", "Maria Contabil");
        digitar(w.get(), "txtCPFCNPJ", "11144477735");
        digitar(w.get(), "txtCRC", crc);
        escolher(w.get(), "cmbUFCRC", ufCRC);
        digitar(w.get(), "txtEndereco", "Rua B");
        digitar(w.get(), "txtNumero", "20");
        digitar(w.get(), "txtCEP", "40000123");
        digitar(w.get(), "txtBairro", "Barra");
        digitar(w.get(), "txtMunicipio", "Salvador");
        escolher(w.get(), "cmbUF", "BA");
        digitar(w.get(), "txtTelefone", "7133335555");
    }
    std::unique_ptr<frmCadContador> w;
};

TEST_F(frmCadContadorTest, CarregaOsEstadosEMostraORegistro) {
    inserirContador(db(), "Joao", 1234567, 8, "SP");
    abrir();
    EXPECT_EQ(w->windowTitle(), "Cadastro de Contador");
    auto* uf = controle<QComboBox>(w.get(), "cmbUF");
    ASSERT_EQ(uf->count(), 27);
    EXPECT_EQ(uf->itemText(0), "AC");
    EXPECT_EQ(controle<QComboBox>(w.get(), "cmbUFCRC")->currentText(), "SP");
    EXPECT_EQ(uf->currentText(), "BA");
    // The CRC is shown as an eight-digit base and a two-digit check, so 1234567 and 8 give
    // "01.234.567-08". CEP 40000123 gives "40.000-123".
    EXPECT_EQ(texto(w.get(), "txtCRC"), "01.234.567-08");
    EXPECT_EQ(texto(w.get(), "txtCEP"), "40.000-123");
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "111.444.777-35");
    EXPECT_TRUE(controle<QRadioButton>(w.get(), "optTipoPessoa_0")->isChecked());
    // The CRC and its state are locked while a stored record is shown.
    EXPECT_FALSE(ligado(w.get(), "txtCRC"));
    EXPECT_FALSE(ligado(w.get(), "cmbUFCRC"));
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    // Entering the CPF/CNPJ box strips its mask; focus is not editing.
    focar(w.get(), "txtCPFCNPJ");
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "11144477735");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    desfocar(w.get(), "txtCPFCNPJ");
    EXPECT_EQ(texto(w.get(), "txtCPFCNPJ"), "111.444.777-35");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
}

TEST_F(frmCadContadorTest, InsereEAChaveRepetidaFicaEmConfirmacao) {
    abrir();
    // With no accountants stored, the window starts in "NEXCLUSAO".
    EXPECT_EQ(w->ContextoEdicao(), "NEXCLUSAO");
    novo("12345", "BA");
    clicar(w.get(), "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "INICIAL");
    Recordset rs = db().query("SELECT * FROM Contador");
    ASSERT_EQ(rs.recordCount(), 1);
    // Typed "12345" becomes base 12345 and check 45, its last two digits, shown masked as
    // "00.012.345-45".
    EXPECT_EQ(rs.integer("nuCRCBase"), 12345);
    EXPECT_EQ(rs.integer("nuCRCDigito"), 45);
    EXPECT_EQ(rs.text("sgUFCRC"), "BA");
    EXPECT_EQ(rs.integer("nuCEP"), 40000123);
    EXPECT_EQ(texto(w.get(), "txtCRC"), "00.012.345-45");

    // The same CRC triple again: the engine's duplicate key, typed values kept.
    novo("12345", "BA");
    msgs.expectContains("3022");
    // The insert fails on the engine's error 3022. The window stays in confirmation, still
    // inserting, keeping the unmasked typed CRC and adding no second row.
    clicar(w.get(), "cmdConfirmar");
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_TRUE(w->inserindo());
    EXPECT_EQ(texto(w.get(), "txtCRC"), "12345");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contador").toInt(), 1);
}

TEST_F(frmCadContadorTest, MensagensDeCampoObrigatorio) {
    abrir();
    novo("12345", "BA");
    controle<QLineEdit>(w.get(), "txtTelefone")->clear();
    msgs.expect("Campo Telefone é de preenchimento obrigatório.");
    clicar(w.get(), "cmdConfirmar");
    controle<QComboBox>(w.get(), "cmbUFCRC")->setCurrentIndex(-1);
    msgs.expect("Campo UF do CRC é de preenchimento obrigatório.");
    clicar(w.get(), "cmdConfirmar");
    // The checks run CPF first, then CRC state, then phone. Here all three fail and only the CPF
    // message shows, just as the state message won earlier while the phone was still empty.
    substituir(w.get(), "txtCPFCNPJ", "11144477734");
    msgs.expect("CPF/CNPJ inválido.");
    clicar(w.get(), "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao(), "CONFIRMACAO");
    // Cancel discards the pending insert and returns to "NEXCLUSAO" with nothing saved.
    clicar(w.get(), "cmdCancelar");
    EXPECT_EQ(w->ContextoEdicao(), "NEXCLUSAO");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contador").toInt(), 0);
}

TEST_F(frmCadContadorTest, AlteraEExclusaoRecusadaComDeclaracoes) {
    inserirContador(db(), "Joao", 12345678, 90, "BA");
    inserirContador(db(), "Pedro", 222, 22, "SE");
    db().execute("INSERT INTO Contribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial) "
                 "VALUES (11222333, 1, 81, 123456, 789)");
    // A declaration that references the first accountant's CRC 12345678-90/BA blocks deleting that
    // accountant.
    db().execute("INSERT INTO Declaracao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "aaRef, mmRef, nuCRCBase, nuCRCDigito, sgUFCRC) VALUES (11222333, 1, 81, 123456, 789, 2024, 5, "
                 "12345678, 90, 'BA')");
    abrir();
    substituir(w.get(), "txtBairro", "Pituba");
    escolher(w.get(), "cmbUF", "SE");
    // Confirming an edit of a shown record updates it in place, without cmdInserir.
    clicar(w.get(), "cmdConfirmar");
    Recordset rs = db().query("SELECT * FROM Contador WHERE nuCRCBase = 12345678");
    EXPECT_EQ(rs.text("dsBairro"), "Pituba");
    EXPECT_EQ(rs.text("sgUF"), "SE");

    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    msgs.expect("Impossível Excluir Contador. Existem Declarações relacionadas.");
    clicar(w.get(), "cmdExcluir");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contador").toInt(), 2);
    // The refused delete leaves the window on the first accountant at position 0.
    EXPECT_EQ(w->posicaoAtual(), 0);
    EXPECT_EQ(texto(w.get(), "txtNomeContador"), "Joao");

    // "PRO" moves to the next record, the second accountant, which has no declarations and is
    // deleted. The window then shows the first accountant again.
    w->MoverRegistro("PRO");
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(w.get(), "cmdExcluir");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Contador").toInt(), 1);
    EXPECT_EQ(texto(w.get(), "txtNomeContador"), "Joao");
}

TEST_F(frmCadContadorTest, FecharComEdicaoPerguntaECancelarDescarta) {
    inserirContador(db(), "Joao", 12345678, 90, "BA");
    abrir();
    w->show();
    substituir(w.get(), "txtEmail", "x@y.z");
    msgs.expect("Existem dados alterados. Fechar sem salvar as alterações?", Resposta::Nao);
    // No keeps the window open along with its edit.
    EXPECT_FALSE(w->close());
    // Cancel restores the stored, empty email.
    clicar(w.get(), "cmdCancelar");
    EXPECT_EQ(texto(w.get(), "txtEmail"), "");
    EXPECT_TRUE(w->close());  // nothing pending: no question
}

}  // namespace
}  // namespace kvo
