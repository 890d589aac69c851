// What the user types into a box of the editor is what is stored. Each row
// opens an area inside the real main window, enters its boxes as the user
// does (the focus the program gives after Inserir, Tab from the box before,
// a click on the text, the first click in a box the program left selected
// after a save), types an amount where the box showed "0,00" or a
// stored value, presses Confirmar with the mouse and reads the database.

#include "core/rules/Documentos.h"
#include "declaration/DadosFiscais.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QTest>

#include <functional>
#include <vector>

namespace kvo {
namespace {

using namespace kvo::test;

// Declared ahead because CasoEditor's preparar takes the fixture by reference, while the fixture
// itself needs CasoEditor complete as its parameter type.
class EntradaCaixasEditorTest;

// One box entered and typed into.
struct Digitacao {
    const char* caixa;
    // How the box gets the focus before typing: the program's own focus, a click, a Tab from
    // anterior, or the first click on a box left selected.
    Entrada entrada;
    // Typed into whichever box has the focus; the box must then show these keys unless mostrado
    // says otherwise.
    const char* teclas;
    const char* anterior = nullptr;  // where the Tab starts
    const char* mostrado = nullptr;  // what the box then shows, when not the keys (a list completes them)
};

// A stored value, as the database gives it back in text.
struct Gravado {
    // A query returning one value, read with db().scalar and compared as text.
    const char* consulta;
    // The database's text form, not the box's: "6000,10" typed comes back as "6000.1".
    const char* valor;
};

// One parameterized row; nome becomes the test name at instantiation, so each must differ and be a
// valid test identifier.
struct CasoEditor {
    const char* nome;
    // Stores the rows, opens the editor on the area and presses Inserir or
    // Alterar where the row needs it.
    std::function<void(EntradaCaixasEditorTest&)> preparar;
    // Entered in order; each one alone must put the editor into CONFIRMACAO, and all are saved by
    // one Confirmar.
    std::vector<Digitacao> digitacoes;
    std::vector<Gravado> gravados;
};

// Its helpers are public because preparar lambdas and the free helpers below reach the fixture
// only through a reference.
class EntradaCaixasEditorTest : public EditorNaPrincipalTest, public ::testing::WithParamInterface<CasoEditor> {
public:
    // A taxpayer with every required box filled, its declaration of 03/2010
    // of this service type, one activity, the rates 2, 3 and 5 and one band
    // of professionals; the editor opened in the active main window.
    void abrir(const QString& tipo, QVariantMap declaracao = {}) {
        // The address and phone boxes are filled so a save in the taxpayer area has every required
        // box it checks.
        inserirContribuinte(db(), tipo,
                            {{"nuINMDigito", CalcularDigitoINM(123456001)}, {"dsEndereco", "Rua A"},
                             {"nuEndereco", "1"}, {"dsBairro", "Centro"}, {"nuCEP", 40000123},
                             {"nuTelefone", "7133335555"}});
        // The declaration map lets a row start with stored totals, which the area then shows
        // instead of "0,00".
        inserirDeclaracaoEditor(db(), 3, 2010, tipo, declaracao);
        inserirAtividade(db(), 6201501);
        // Emptied first, so the rate lists offer exactly 2, 3 and 5 whatever the database held
        // before.
        db().execute("DELETE FROM Aliquota");
        for (double a : {2.0, 3.0, 5.0}) db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (?)", {a});
        // Only 2010's bands are replaced; the single band from 1 to 999999999 covers any
        // professional count a row types.
        db().execute("DELETE FROM ISSUniProfissional WHERE aaRef = 2010");
        db().execute("INSERT INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, "
                     "vlISSUniProfissional, aaRef) VALUES (1, 999999999, 78.84, 2010)");
        w = abrirEditor(3, 2010, totais);
        // Mouse and key clicks need the main window active; a failed wait is a fatal failure that
        // the test body sees through HasFatalFailure.
        principal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    }
    // Rows hang on the taxpayer's key plus 2010/3, the declaration abrir stored.
    void linhaDaDeclaracao(const char* tabela, QVariantMap colunas) {
        inserirLinha(db(), tabela, kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3}, std::move(colunas));
    }
    // Expose the protected editor and database to the free preparar functions.
    frmDecDeclaracao* janela() { return w; }
    Database& banco() { return db(); }
    // For a message the program shows while a row is being prepared.
    void esperarMensagem(const QString& texto) { msgs.expect(texto); }
    // The toolbar pressed with the mouse: the focus stays in the box.
    void pressionar(const char* botao) {
        auto* b = controle<QWidget>(w, botao);
        // A disabled button would take the click silently, so the row stops here instead of
        // failing later at the database.
        ASSERT_TRUE(b->isEnabled()) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    TotaisNenhum totais;
};

// An SG declaration with its responsible persons, their area in edit and a
// qualification chosen.
void alterarResponsaveis(EntradaCaixasEditorTest& t) {
    t.abrir("SG", {{"nmResponsavelInformacao", "Maria"}, {"nuTelefoneResponsavel", "7133334444"},
                   {"dsEnderecoResp", "Rua A"}, {"nuEnderecoResp", "10"}, {"dsBairroResp", "Centro"},
                   {"nuCEPResp", 40000123}, {"nuCPFBaseResponsavel", 529982247},
                   {"nuCPFDigitoResponsavel", 25}});
    clicar(t.janela(), "cmdResponsaveis");
    // An ASSERT here returns from this function alone; the test body stops on HasFatalFailure.
    ASSERT_EQ(t.janela()->AreaAtual, "FRADADOSCADASTRAISRESPONSAVEIS");
    t.pressionar("cmdAlterar");
    auto* qualificacao = controle<QComboBox>(t.janela(), "cmbQualificacao");
    // Item 0 is chosen so the qualification is never left blank when confirming.
    escolher(t.janela(), "cmbQualificacao", qualificacao->itemText(0));
}

// The movement sub-area is reached through the fiscal-data area; both clicks are needed.
void abrirMovimento(EntradaCaixasEditorTest& t) {
    clicar(t.janela(), "cmdDadosFiscais");
    clicar(t.janela(), "cmdMovimentoEconomico");
    ASSERT_EQ(t.janela()->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICO");
}

// Each case opens one area, enters its boxes in a way the program allows there and names the
// columns the typed values must reach.
const CasoEditor kCasos[] = {
    {"ProfissionaisInseridos",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("SU");
         clicar(t.janela(), "cmdResumo");
         ASSERT_EQ(t.janela()->AreaAtual, "FRARESUMOISSPROPRIO");
         t.pressionar("cmdInserir");
         EXPECT_EQ(texto(t.janela(), "txtTotalFaturado"), "0,00");
     },
     {{"txtTotalFaturado", Entrada::Programa, "5000"},
      {"txtISSRetidoTerceiros", Entrada::Clique, "1000"},
      {"txtnuProfissionais", Entrada::Clique, "3"}},
     {{"SELECT vlTotalFaturado FROM Declaracao", "5000"},
      {"SELECT vlReceitaSujeitoRetencao FROM Declaracao", "1000"},
      {"SELECT nuProfissionaisHabilitados FROM ProfissionaisHabilitados", "3"}}},
    {"ProfissionaisAlterados",
     [](EntradaCaixasEditorTest& t) {
         // The stored total shows formatted as "9.000,00", so the first typing replaces an
         // existing value rather than "0,00".
         t.abrir("SU", {{"vlTotalFaturado", 9000.0}, {"vlReceitaSujeitoRetencao", 1000.0},
                        {"vlIssProprioDeclarado", 157.68}});
         t.linhaDaDeclaracao("ProfissionaisHabilitados", {{"nuProfissionaisHabilitados", 2.0}, {"vlISS", 157.68}});
         clicar(t.janela(), "cmdResumo");
         // Opening an area on stored data puts the editor straight into alteration, with no
         // Alterar pressed.
         ASSERT_EQ(t.janela()->ContextoEdicao, "SOALTERACAO");
         EXPECT_EQ(texto(t.janela(), "txtTotalFaturado"), "9.000,00");
     },
     {{"txtTotalFaturado", Entrada::Programa, "12000"},
      {"txtISSRetidoTerceiros", Entrada::Tab, "2500", "txtTotalFaturado"},
      {"txtnuProfissionais", Entrada::Clique, "4"}},
     {{"SELECT vlTotalFaturado FROM Declaracao", "12000"},
      {"SELECT vlReceitaSujeitoRetencao FROM Declaracao", "2500"},
      {"SELECT nuProfissionaisHabilitados FROM ProfissionaisHabilitados", "4"}}},
    {"ProfissionaisAposConfirmar",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("SU", {{"vlTotalFaturado", 9000.0}, {"vlReceitaSujeitoRetencao", 1000.0},
                        {"vlIssProprioDeclarado", 157.68}});
         t.linhaDaDeclaracao("ProfissionaisHabilitados", {{"nuProfissionaisHabilitados", 2.0}, {"vlISS", 157.68}});
         clicar(t.janela(), "cmdResumo");
         // The user types a total and confirms it with the mouse: the box
         // keeps the focus and shows the stored total selected.
         digitarNoFoco(QStringLiteral("5000"));
         // Confirmar by mouse leaves the focus in the box; the row then checks that the saved
         // total is selected, which is what PrimeiroClique enters.
         t.pressionar("cmdConfirmar");
         ASSERT_EQ(t.janela()->ContextoEdicao, "SOALTERACAO");
         EXPECT_EQ(textoDe(controle<QWidget>(t.janela(), "txtTotalFaturado"))->selectedText(), "5.000,00");
     },
     {{"txtTotalFaturado", Entrada::PrimeiroClique, "6000,10"}},
     {{"SELECT vlTotalFaturado FROM Declaracao", "6000.1"}}},
    {"MovimentoInserido",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("SG");
         abrirMovimento(t);
         t.pressionar("cmdInserir");
         auto* atividades = controle<QComboBox>(t.janela(), "cmbAtividadesPrestadas");
         // Item 1 is chosen so an activity is set before the amounts are typed.
         escolher(t.janela(), "cmbAtividadesPrestadas", atividades->itemText(1));
     },
     {{"txtReceita", Entrada::Clique, "1500"},
      {"txtReceitaSujeitaRetencao", Entrada::Tab, "500", "txtReceita"},
      {"cmbAliquota", Entrada::Clique, "3", nullptr, "3,0"}},
     {{"SELECT vlMesAtual FROM MovimentoEconomico", "1500"},
      {"SELECT vlReceitaSujeitoRetencao FROM MovimentoEconomico", "500"},
      {"SELECT pcAliquotaISS FROM MovimentoEconomico", "3"}}},
    {"MovimentoAlterado",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("SG");
         // One stored movement row at 5%, so Alterar has a row to edit and the new rate 2 replaces
         // it.
         t.linhaDaDeclaracao("MovimentoEconomico",
                             {{"sqMovimentoEconomico", 1}, {"cdAtividade", 6201501}, {"vlMesAtual", 1000},
                              {"vlReceitaSujeitoRetencao", 100}, {"vlReceitaTributavel", 900},
                              {"pcAliquotaISS", 5}});
         abrirMovimento(t);
         t.pressionar("cmdAlterar");
     },
     {{"txtReceita", Entrada::Clique, "2000"},
      {"txtReceitaSujeitaRetencao", Entrada::Tab, "300", "txtReceita"},
      {"cmbAliquota", Entrada::Clique, "2", nullptr, "2,0"}},
     {{"SELECT vlMesAtual FROM MovimentoEconomico", "2000"},
      {"SELECT vlReceitaSujeitoRetencao FROM MovimentoEconomico", "300"},
      {"SELECT pcAliquotaISS FROM MovimentoEconomico", "2"}}},
    {"ContribuinteAlterado",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("SG");
         // The taxpayer area is the one shown when the editor opens, so Alterar applies to it
         // directly.
         t.pressionar("cmdAlterar");
     },
     {{"txtCEP", Entrada::Clique, "88000999"},
      {"txtTelefone", Entrada::Tab, "4833334444", "txtCEP"},
      {"txtNumero", Entrada::Clique, "77"}},
     {{"SELECT nuCEP FROM Contribuinte", "88000999"},
      {"SELECT nuTelefone FROM Contribuinte", "4833334444"},
      {"SELECT nuEndereco FROM Contribuinte", "77"}}},
    {"ResponsaveisAlterados",
     [](EntradaCaixasEditorTest& t) {
         alterarResponsaveis(t);
     },
     {{"txtCPF", Entrada::Clique, "11144477735"},
      {"txtTelefoneResponsavel", Entrada::Tab, "4833335555", "txtCPF"},
      {"txtCepResp", Entrada::Clique, "88000999"}},
     {{"SELECT nuCPFBaseResponsavel || '-' || nuCPFDigitoResponsavel FROM Declaracao", "111444777-35"},
      {"SELECT nuTelefoneResponsavel FROM Declaracao", "4833335555"},
      {"SELECT nuCEPResp FROM Declaracao", "88000999"}}},
    // A CEP box takes the eight digits a CEP has, which the files carry.
    {"CEPDoContribuinteComOitoAlgarismos",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("SG");
         // Ten digits are typed; the box keeps only the first eight, "88000999", and that is what
         // is stored.
         t.pressionar("cmdAlterar");
     },
     {{"txtCEP", Entrada::Clique, "8800099912", nullptr, "88000999"}},
     {{"SELECT nuCEP FROM Contribuinte", "88000999"}}},
    {"CEPDoResponsavelComOitoAlgarismos",
     [](EntradaCaixasEditorTest& t) {
         alterarResponsaveis(t);
     },
     {{"txtCepResp", Entrada::Clique, "4000012399", nullptr, "40000123"}},
     {{"SELECT nuCEPResp FROM Declaracao", "40000123"}}},
    {"ResponsaveisAposConfirmar",
     [](EntradaCaixasEditorTest& t) {
         alterarResponsaveis(t);
         entrar(t.janela(), "txtCepResp", Entrada::Clique);
         digitarNoFoco(QStringLiteral("88000999"));
         t.pressionar("cmdConfirmar");
         // Leaving CONFIRMACAO shows the save went through; the CEP box must keep the focus with
         // all its text selected.
         ASSERT_NE(t.janela()->ContextoEdicao, "CONFIRMACAO");
         auto* cep = textoDe(controle<QWidget>(t.janela(), "txtCepResp"));
         ASSERT_TRUE(cep->hasFocus());
         EXPECT_EQ(cep->selectedText(), cep->text());
     },
     {{"txtCepResp", Entrada::PrimeiroClique, "40000555"}},
     {{"SELECT nuCEPResp FROM Declaracao", "40000555"}}},
    {"ServicoInserido",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("CC");
         clicar(t.janela(), "cmdDadosFiscais");
         clicar(t.janela(), "cmdServico");
         ASSERT_EQ(t.janela()->AreaAtual, "FRADADOSFISCAISSERVICO");
         t.pressionar("cmdInserir");
         // The construction-service type "Concretagem" is expected to reach the database as "RF".
         escolher(t.janela(), "cmbTipoServicoCCivil", "Concretagem");
     },
     {{"cmbAliquotaServico", Entrada::Clique, "2", nullptr, "2,0"}},
     {{"SELECT stTipoServico FROM ServicoPrestado", "RF"},
      {"SELECT pcAliquotaISS FROM DeclaracaoServicoPrestado", "2"}}},
    {"EducacaoInserida",
     [](EntradaCaixasEditorTest& t) {
         t.abrir("ED");
         // A second activity is added so that opening the fiscal data raises the two-records
         // message expected just before the click.
         inserirAtividade(t.banco(), 8512100);
         clicar(t.janela(), "cmdDadosFiscais");
         t.esperarMensagem(mensagemDoisRegistrosEducacao());
         clicar(t.janela(), "cmdMovimentoEconomico");
         ASSERT_EQ(t.janela()->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICOEDUCACAO");
         t.pressionar("cmdInserir");
         EXPECT_EQ(texto(t.janela(), "txtPrevisaoReceitaTotalMensal"), "0,00");
     },
     {{"txtPrevisaoReceitaTotalMensal", Entrada::Clique, "1000"},
      {"txtValorTotalMensalDescontos", Entrada::Tab, "20", "txtValorTotalMensalBolsas"},
      {"cmbPercentualAliquota", Entrada::Clique, "5", nullptr, "5,0"}},
     {{"SELECT vlMesAtual FROM MovimentoEconomico", "1000"},
      {"SELECT vlReceitaTributavel FROM MovimentoEconomico", "980"},
      {"SELECT pcAliquotaISS FROM MovimentoEconomico", "5"}}},
};

TEST_P(EntradaCaixasEditorTest, OQueSeDigitaEOQueSeGrava) {
    const CasoEditor& caso = GetParam();
    caso.preparar(*this);
    // An ASSERT inside preparar only leaves the lambda, so the body checks for a fatal failure
    // before touching the boxes.
    if (HasFatalFailure()) return;
    for (const Digitacao& d : caso.digitacoes) {
        SCOPED_TRACE(std::string(d.caixa) + " by " + nomeEntrada(d.entrada));
        // Entering a box is no edit.
        const QString contexto = w->ContextoEdicao;
        entrar(w, d.caixa, d.entrada, d.anterior);
        if (HasFatalFailure()) return;
        EXPECT_EQ(w->ContextoEdicao, contexto);
        digitarNoFoco(QString::fromLatin1(d.teclas));
        // Read through textoDe so that a combo's line edit is checked as well as a plain box.
        EXPECT_EQ(textoDe(controle<QWidget>(w, d.caixa))->text(), QString::fromLatin1(d.mostrado ? d.mostrado : d.teclas));
        // Each row's first typed key, not the entering, must be what starts the confirmation
        // state.
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    }
    // Pressed with the mouse so the focus stays in the last box, as when a user clicks Confirmar.
    pressionar("cmdConfirmar");
    EXPECT_NE(w->ContextoEdicao, "CONFIRMACAO");
    // Queries run after the save; a row that never reached the database shows as an empty or old
    // value here.
    for (const Gravado& g : caso.gravados)
        EXPECT_EQ(db().scalar(QString::fromLatin1(g.consulta)).toString(), QString::fromLatin1(g.valor)) << g.consulta;
}

// Each row of kCasos becomes one test, named by its nome field.
INSTANTIATE_TEST_SUITE_P(Areas, EntradaCaixasEditorTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoEditor>& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace kvo
