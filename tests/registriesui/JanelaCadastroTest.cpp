// The registry cycle, driven through the provider window.

#include "registries/ui/frmCadPrestador.h"
#include "registriesui/LinhasCadastro.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QGroupBox>

#include <memory>

namespace kvo {
namespace {

using namespace kvo::test;

// Drives one provider window through the registry cycle against the fixture's database. The window
// is owned by the fixture.
class JanelaCadastroTest : public DbTest {
protected:
    void TearDown() override {
        // Destroys the window before the base teardown runs.
        janela.reset();
        DbTest::TearDown();
    }
    frmCadPrestador* abrir() {
        // A second call replaces and destroys the previous window.
        janela = std::make_unique<frmCadPrestador>();
        return janela.get();
    }
    // Inserted in this order, the window shows them at positions 0, 1 and 2 as Primeiro, Segundo
    // and Terceiro, which the navigation and delete tests rely on.
    void tresPrestadores() {
        inserirPrestador(db(), "Primeiro", 111444777, 0, 35);
        inserirPrestador(db(), "Segundo", 11222333, 1, 81);
        inserirPrestador(db(), "Terceiro", 123456789, 0, 9);
    }
    QString nomeMostrado() { return texto(janela.get(), "txtNomePrestador"); }
    // Inserir, Alterar, Excluir, Confirmar, Cancelar, Fechar.
    std::array<bool, 6> botoes() {
        QWidget* w = janela.get();
        // The order of the array matches the comment above and the expected arrays in the tests.
        return {ligado(w, "cmdInserir"), ligado(w, "cmdAlterar"), ligado(w, "cmdExcluir"),
                ligado(w, "cmdConfirmar"), ligado(w, "cmdCancelar"), ligado(w, "cmdFechar")};
    }
    // <<, <, >, >>.
    std::array<bool, 4> navegacao() {
        QWidget* w = janela.get();
        return {ligado(w, "cmdPri"), ligado(w, "cmdAnt"), ligado(w, "cmdProx"), ligado(w, "cmdUlt")};
    }

    // The window under test. It is null until abrir is called.
    std::unique_ptr<frmCadPrestador> janela;
};

TEST_F(JanelaCadastroTest, BotoesPorContexto) {
    tresPrestadores();
    abrir();
    // AtivarContexto is called in table order. The unknown name follows CONFIRMACAO, so it must
    // show that context's buttons.
    const struct {
        const char* contexto;
        std::array<bool, 6> botoes;
    } casos[] = {
        {"INICIAL", {true, true, true, false, false, true}},
        {"NEXCLUSAO", {true, false, false, false, false, true}},
        {"CONFIRMACAO", {false, false, false, true, true, false}},
        // Another name leaves every button as it was (here: "CONFIRMACAO").
        {"SOALTERACAO", {false, false, false, true, true, false}},
    };
    // Taken once before any context change. No context is expected to change the navigation
    // buttons.
    const auto navegacaoAntes = navegacao();
    for (const auto& c : casos) {
        janela->AtivarContexto(QString::fromLatin1(c.contexto));
        EXPECT_EQ(botoes(), c.botoes) << c.contexto;
        EXPECT_EQ(navegacao(), navegacaoAntes) << c.contexto;
    }
}

// Each case moves to the first record and then steps forward with "PRO" to its start, so cases do
// not depend on each other. At index 0 the backward pair is off, at index 2 the forward pair is
// off, and a move past either end stays put.
TEST_F(JanelaCadastroTest, MovimentosNaPrimeiraNoMeioENaUltimaLinha) {
    tresPrestadores();
    abrir();
    const struct {
        int inicio;
        const char* botao;  // clicked like the user
        int fim;
        std::array<bool, 4> navegacao;
    } casos[] = {
        {0, "cmdProx", 1, {true, true, true, true}},   {0, "cmdUlt", 2, {true, true, false, false}},
        {0, "cmdAnt", 0, {false, false, true, true}},  {0, "cmdPri", 0, {false, false, true, true}},
        {1, "cmdPri", 0, {false, false, true, true}},  {1, "cmdAnt", 0, {false, false, true, true}},
        {1, "cmdProx", 2, {true, true, false, false}}, {1, "cmdUlt", 2, {true, true, false, false}},
        {2, "cmdAnt", 1, {true, true, true, true}},    {2, "cmdPri", 0, {false, false, true, true}},
        {2, "cmdProx", 2, {true, true, false, false}}, {2, "cmdUlt", 2, {true, true, false, false}},
    };
    const QString nomes[] = {"Primeiro", "Segundo", "Terceiro"};
    // The expected shown name is looked up by the end position, so a move must also refresh the
    // form.
    for (const auto& c : casos) {
        janela->MoverRegistro("PRI");
        for (int i = 0; i < c.inicio; ++i) janela->MoverRegistro("PRO");
        ASSERT_EQ(janela->posicaoAtual(), c.inicio);
        clicar(janela.get(), c.botao);
        EXPECT_EQ(janela->posicaoAtual(), c.fim) << c.inicio << " " << c.botao;
        EXPECT_EQ(nomeMostrado(), nomes[c.fim]) << c.inicio << " " << c.botao;
        EXPECT_EQ(navegacao(), c.navegacao) << c.inicio << " " << c.botao;
        EXPECT_EQ(janela->ContextoEdicao(), "INICIAL");
    }
    // Codes the window does not know move nothing.
    janela->MoverRegistro("XYZ");
    EXPECT_EQ(janela->posicaoAtual(), 2);
}

// With no rows the window opens in NEXCLUSAO at position -1. The form and its frame captions are
// empty, and only Inserir and Fechar are on.
TEST_F(JanelaCadastroTest, TabelaVaziaAbreSemRegistro) {
    abrir();
    EXPECT_EQ(janela->ContextoEdicao(), "NEXCLUSAO");
    EXPECT_EQ(botoes(), (std::array<bool, 6>{true, false, false, false, false, true}));
    EXPECT_EQ(navegacao(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_FALSE(ligado(janela.get(), "fraDadosCadastrais"));
    EXPECT_EQ(controle<QGroupBox>(janela.get(), "fraNomeRazaoSocial")->title(), QString());
    EXPECT_EQ(controle<QGroupBox>(janela.get(), "fraCPFCNPJ")->title(), QString());
    // Every move code on an empty table changes neither the context nor the position.
    for (const char* mov : {"PRI", "ANT", "PRO", "ULT"}) {
        janela->MoverRegistro(mov);
        EXPECT_EQ(janela->ContextoEdicao(), "NEXCLUSAO") << mov;
        EXPECT_EQ(janela->posicaoAtual(), -1) << mov;
    }
    // Inserir still works on an empty table and turns on the form and the number box.
    clicar(janela.get(), "cmdInserir");
    EXPECT_EQ(janela->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_TRUE(ligado(janela.get(), "fraDadosCadastrais"));
    EXPECT_TRUE(ligado(janela.get(), "txtCPFCNPJ"));
}

// The insert starts from the last record, yet Cancelar returns to the first record. The key boxes
// turn off again, and nothing is written.
TEST_F(JanelaCadastroTest, InserirMostraFormularioVazioECancelarVoltaAoPrimeiro) {
    tresPrestadores();
    abrir();
    janela->MoverRegistro("ULT");
    clicar(janela.get(), "cmdInserir");
    EXPECT_TRUE(janela->inserindo());
    EXPECT_EQ(janela->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_EQ(navegacao(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(nomeMostrado(), QString());
    EXPECT_TRUE(controle<QRadioButton>(janela.get(), "optTipoPessoa_0")->isChecked());
    // An insert starts with no municipality chosen (index -1) and the first person type option
    // checked.
    EXPECT_EQ(controle<QComboBox>(janela.get(), "cmbMunicipioPrestador")->currentIndex(), -1);
    EXPECT_TRUE(ligado(janela.get(), "txtCPFCNPJ"));
    EXPECT_TRUE(ligado(janela.get(), "txtINM"));
    digitar(janela.get(), "txtNomePrestador", "Novo");

    clicar(janela.get(), "cmdCancelar");
    EXPECT_FALSE(janela->inserindo());
    EXPECT_EQ(janela->ContextoEdicao(), "INICIAL");
    EXPECT_EQ(nomeMostrado(), "Primeiro");
    EXPECT_FALSE(ligado(janela.get(), "txtCPFCNPJ"));
    EXPECT_FALSE(ligado(janela.get(), "txtINM"));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Prestador").toInt(), 3);
}

// Starting at index 1 (Segundo): "Não" deletes nothing. "Sim" deletes Segundo and keeps index 1,
// which now shows Terceiro. Deleting that last row moves to the new last, index 0. Deleting the
// only row leaves an empty NEXCLUSAO form.
TEST_F(JanelaCadastroTest, ExcluirTornaAtualALinhaDaPosicaoOuAUltima) {
    tresPrestadores();
    abrir();
    janela->MoverRegistro("PRO");
    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Nao);
    clicar(janela.get(), "cmdExcluir");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Prestador").toInt(), 3);
    // The question is asked with an exclamation icon and Sim/Não buttons.
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().botoes, Botoes::SimNao);

    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(janela.get(), "cmdExcluir");
    EXPECT_EQ(janela->posicaoAtual(), 1);
    EXPECT_EQ(nomeMostrado(), "Terceiro");

    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(janela.get(), "cmdExcluir");  // the last row: the new last becomes current
    EXPECT_EQ(janela->posicaoAtual(), 0);
    EXPECT_EQ(nomeMostrado(), "Primeiro");
    EXPECT_EQ(janela->ContextoEdicao(), "INICIAL");

    msgs.expect("Deseja Excluir o registro selecionado?", Resposta::Sim);
    clicar(janela.get(), "cmdExcluir");  // the only row
    EXPECT_EQ(janela->ContextoEdicao(), "NEXCLUSAO");
    EXPECT_FALSE(ligado(janela.get(), "fraDadosCadastrais"));
    EXPECT_EQ(nomeMostrado(), QString());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Prestador").toInt(), 0);
}

// Editing the shown record turns on CONFIRMACAO. A move then asks Sim/Não/Cancelar. Cancelar stays
// with the edit. Sim with a blank name shows the validation message and stays. Não drops the edit
// and moves. Sim with valid data saves, then moves.
TEST_F(JanelaCadastroTest, MoverComEdicaoPendentePergunta) {
    tresPrestadores();
    abrir();
    const QString pergunta = "Existem dados alterados. Confirmar as alterações?";

    substituir(janela.get(), "txtNomePrestador", "Mudado");
    EXPECT_EQ(janela->ContextoEdicao(), "CONFIRMACAO");
    // Navigation stays on while editing a record shown; Cancel stays.
    msgs.expect(pergunta, Resposta::Cancelar);
    janela->MoverRegistro("PRO");
    EXPECT_EQ(janela->posicaoAtual(), 0);
    EXPECT_EQ(nomeMostrado(), "Mudado");
    EXPECT_EQ(msgs.last().botoes, Botoes::SimNaoCancelar);

    // Yes with invalid data: the validation's message, and no move.
    substituir(janela.get(), "txtNomePrestador", " ");
    msgs.expect(pergunta, Resposta::Sim);
    msgs.expect("Campo Nome é de preenchimento obrigatório.");
    janela->MoverRegistro("PRO");
    EXPECT_EQ(janela->posicaoAtual(), 0);
    EXPECT_EQ(janela->ContextoEdicao(), "CONFIRMACAO");

    // No drops the edit and moves.
    msgs.expect(pergunta, Resposta::Nao);
    janela->MoverRegistro("PRO");
    EXPECT_EQ(janela->posicaoAtual(), 1);
    EXPECT_EQ(janela->ContextoEdicao(), "INICIAL");
    // Returning to the first record shows the name from the database, which proves that "Não"
    // discarded "Mudado".
    janela->MoverRegistro("PRI");
    EXPECT_EQ(nomeMostrado(), "Primeiro");

    // Yes with valid data saves and moves.
    substituir(janela.get(), "txtNomePrestador", "Primeiro Novo");
    msgs.expect(pergunta, Resposta::Sim);
    janela->MoverRegistro("ULT");
    EXPECT_EQ(janela->posicaoAtual(), 2);
    // Checks by the CPF base that "Sim" saved the edit before the move to the last record.
    EXPECT_EQ(db().scalar("SELECT dsRazaoSocialPrestador FROM Prestador WHERE nuCNPJCPFBasePrestador = 111444777")
                  .toString(),
              "Primeiro Novo");
}

// With an edit pending, a close asks Sim/Não with an exclamation icon. "Não" refuses the close and
// keeps the window visible. "Sim" closes without saving.
TEST_F(JanelaCadastroTest, FecharComEdicaoPendentePergunta) {
    tresPrestadores();
    abrir();
    janela->show();
    clicar(janela.get(), "cmdAlterar");
    const QString pergunta = "Existem dados alterados. Fechar sem salvar as alterações?";
    msgs.expect(pergunta, Resposta::Nao);
    EXPECT_FALSE(janela->close());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(msgs.last().botoes, Botoes::SimNao);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);

    substituir(janela.get(), "txtNomePrestador", "Nao gravado");
    msgs.expect(pergunta, Resposta::Sim);
    EXPECT_TRUE(janela->close());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Prestador WHERE dsRazaoSocialPrestador = 'Nao gravado'").toInt(), 0);
}

// The next UPDATE fails with code 3046. The message must contain the code, the window stays in
// CONFIRMACAO, and the typed name is kept for another try.
TEST_F(JanelaCadastroTest, FalhaAoGravarMantemContextoEValores) {
    tresPrestadores();
    abrir();
    substituir(janela.get(), "txtNomePrestador", "Mudado");
    db().failNextMatching("UPDATE Prestador", 3046);
    msgs.expectContains("3046");
    clicar(janela.get(), "cmdConfirmar");
    EXPECT_EQ(janela->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_EQ(nomeMostrado(), "Mudado");
}

}  // namespace
}  // namespace kvo
