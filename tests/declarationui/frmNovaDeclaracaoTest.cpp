/*
 * Drives the new-declaration dialog against a test database, a clock fixed at 20/08/2006 and a
 * shell that records the addresses it opens. The fixture reuses the DialogoCompetenciaTest helpers
 * to find controls, click them, select list rows, type the competence and read it back. Those
 * helpers also supply `msgs`, the queue of expected message boxes, and `editor`, which records
 * each declaration opened. Each test builds a `frmNovaDeclaracao` after two contributors are
 * seeded. It then checks the competence the dialog proposes, the refusals that keep it open, the
 * declaration row it writes and the editor call it makes on OK.
 */
#include "declaration/ui/frmNovaDeclaracao.h"

#include "declaration/LinhasNovaDeclaracao.h"
#include "declarationui/DialogoCompetenciaTeste.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "support/JanelaTeste.h"
#include "support/ShellGravado.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTreeWidget>

namespace kvo {
namespace {

using namespace kvo::test;

// The list test reads kBeta's row back as formatted CNPJ and INM text, so changing these numbers
// means changing those expectations.
const ChaveContribuinte kAlfa = chaveTeste(12345678, 1, 95, 123456, 1);
const ChaveContribuinte kBeta = chaveTeste(11222333, 1, 81, 654321, 2);

class frmNovaDeclaracaoTest : public DialogoCompetenciaTest {
protected:
    // The clock and shell are installed before any dialog exists, so the dialog's first competence
    // proposal and its help link already use them.
    void SetUp() override {
        DbTest::SetUp();
        Servicos::definirRelogio(&relogio);
        Shell::definir(&shell);
        inserirContribuinteDeclarante(db(), kAlfa, "Alfa Obras", "CC");
        // Beta gets an extra date and no declaration, so selecting it falls back to the clock
        // month.
        inserirContribuinteDeclarante(db(), kBeta, "Beta Serviços", "SG", QDate(2006, 1, 10));
    }
    // Unset in reverse order of SetUp, so no later test sees pointers to this fixture's members.
    void TearDown() override {
        Shell::definir(nullptr);
        Servicos::definirRelogio(nullptr);
        DbTest::TearDown();
    }

    // The proposal for a new contributor, or for one with no declaration, is this month: 08/2006.
    FixedClock relogio{QDateTime(QDate(2006, 8, 20), QTime(10, 0))};
    ShellGravado shell;
};

// Alfa has 12/2005 as its only declaration, which drives the proposal when its row is selected.
TEST_F(frmNovaDeclaracaoTest, AberturaOpcoesListaEProposta) {
    inserirDeclaracaoSimples(db(), kAlfa, 12, 2005);
    frmNovaDeclaracao d;
    EXPECT_EQ(d.windowTitle(), "Nova Declaração");
    EXPECT_EQ(controle<QAbstractButton>(&d, "optContribuinte_0")->text(), "Novo Contribuinte");
    EXPECT_EQ(controle<QAbstractButton>(&d, "optContribuinte_1")->text(), "Contribuinte cadastrado");
    EXPECT_TRUE(controle<QAbstractButton>(&d, "optContribuinte_0")->isChecked());
    EXPECT_FALSE(ligado(&d, "fraContribuinteCadastrado"));
    EXPECT_EQ(competencia(&d), "08/2006");
    EXPECT_EQ(mes(&d)->count(), 12);
    EXPECT_EQ(mes(&d)->itemText(0), "1");
    // The year combo runs from 2002 to 2099.
    EXPECT_EQ(ano(&d)->itemText(0), "2002");
    EXPECT_EQ(ano(&d)->itemText(ano(&d)->count() - 1), "2099");
    EXPECT_EQ(controle<QAbstractButton>(&d, "cmdOK")->toolTip(), "Abre uma nova declaração");
    EXPECT_EQ(controle<QAbstractButton>(&d, "cmdCancelar")->toolTip(), "Fecha a tela de Nova Declaração");
    EXPECT_EQ(controle<QAbstractButton>(&d, "cmdAjuda")->toolTip(), "Abre o arquivo de Ajuda");

    QTreeWidget* l = lista(&d);
    EXPECT_EQ(l->headerItem()->text(0), "CNPJ");
    EXPECT_EQ(l->headerItem()->text(1), "INM");
    EXPECT_EQ(l->headerItem()->text(2), "Razão Social");
    ASSERT_EQ(l->topLevelItemCount(), 2);
    // No row is selected on opening, so the registered-contributor path starts without a key.
    EXPECT_TRUE(l->selectedItems().isEmpty());
    // The rows in the order the engine returns them (not sorted).
    QTreeWidgetItem* beta = l->topLevelItem(1);
    EXPECT_EQ(beta->text(0), "11.222.333/0001-81");
    EXPECT_EQ(beta->text(1), "654.321/002-55");
    EXPECT_EQ(beta->text(2), "Beta Serviços");

    clicar(&d, "optContribuinte_1");
    EXPECT_TRUE(ligado(&d, "fraContribuinteCadastrado"));
    selecionar(&d, 0);  // Alfa, latest 12/2005
    // The proposal is the month after the latest declaration, so 12/2005 rolls over to 01/2006.
    EXPECT_EQ(competencia(&d), "01/2006");
    selecionar(&d, 1);  // Beta, no declaration
    EXPECT_EQ(competencia(&d), "08/2006");
    selecionar(&d, 0);
    clicar(&d, "optContribuinte_0");
    // Switching back to a new contributor restores the clock month even though a row is still
    // selected.
    EXPECT_EQ(competencia(&d), "08/2006");
    EXPECT_FALSE(ligado(&d, "fraContribuinteCadastrado"));

    // Only digits; a month of 100 or more and a year above 9999 are cut.
    digitarCompetencia(&d, "1a2", "2x0071");
    // "1a2" keeps the digits "12", and "2x0071" keeps "20071", cut to "2007".
    EXPECT_EQ(competencia(&d), "12/2007");
    digitarCompetencia(&d, "123", "20079");
    // "123" is cut to "12" and "20079" to "2007", so the display is unchanged.
    EXPECT_EQ(competencia(&d), "12/2007");

    clicar(&d, "cmdAjuda");
    ASSERT_EQ(shell.enderecos.size(), 1);
    // Help goes through the shell to the fragment "topico-6" and never opens the editor.
    EXPECT_EQ(shell.enderecos[0].fragment(), "topico-6");
    EXPECT_TRUE(editor.aberturas.isEmpty());
}

TEST_F(frmNovaDeclaracaoTest, RecusasDeixamODialogoAbertoESemEscrever) {
    // Alfa already has 05/2006, so the last case hits the duplicate check.
    inserirDeclaracaoSimples(db(), kAlfa, 5, 2006);
    struct Caso {
        bool cadastrado;
        int linha;
        QString mes, ano, mensagem, titulo;
        Icone icone;
    };
    const QString quarvelo = "KVO - Quarvelo";
    const Caso casos[] = {
        {false, -1, "", "2006", "Campo Competência inválido.", quarvelo, Icone::Exclamacao},
        {true, 0, "13", "2006", "Campo Competência inválido.", quarvelo, Icone::Exclamacao},
        {true, 0, "05", "2001", "Campo Competência inválido.", quarvelo, Icone::Exclamacao},
        {false, -1, "05", "2060",
         "Tabela de Feriado deve ser atualizada antes de criar uma declaracao para o ano em questão.", quarvelo,
         Icone::Exclamacao},
        {true, -1, "05", "2006", "O Contribuinte deve ser selecionado.", "KVO-Contribuinte", Icone::Exclamacao},
        {true, 0, "05", "2006",
         "Já existe declaração para Contribuinte/Competência criada. Para visualizar esta declaração utilize a "
         "função abrir declaração.",
         quarvelo, Icone::Nenhum},
    };
    // Each case gets a fresh dialog, so no option or selection carries over.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString() + " " + c.mes.toStdString() + "/" + c.ano.toStdString());
        frmNovaDeclaracao d;
        if (c.cadastrado) clicar(&d, "optContribuinte_1");
        if (c.linha >= 0) selecionar(&d, c.linha);
        digitarCompetencia(&d, c.mes, c.ano);
        // The expectation is queued before the click so the box the click raises is matched
        // against it.
        msgs.expect(c.mensagem);
        clicar(&d, "cmdOK");
        EXPECT_EQ(msgs.last().titulo, c.titulo);
        EXPECT_EQ(msgs.last().icone, c.icone);
        EXPECT_NE(d.result(), QDialog::Accepted);
        // A refusal leaves the typed competence as it was.
        EXPECT_EQ(competencia(&d), c.mes + "/" + c.ano);
    }
    EXPECT_TRUE(editor.aberturas.isEmpty());
    // Only the seeded declaration is left, so no refusal wrote a row.
    EXPECT_EQ(contar(db(), "Declaracao"), 1);
}

TEST_F(frmNovaDeclaracaoTest, NovoContribuinteAbreOEditorComChavesZeradasSemEscrever) {
    frmNovaDeclaracao d;
    clicar(&d, "optContribuinte_1");
    selecionar(&d, 1);
    clicar(&d, "optContribuinte_0");  // a line is still selected
    clicar(&d, "cmdOK");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(editor.aberturas.size(), 1);
    EXPECT_EQ(editor.aberturas[0].competencia, (Competencia{2006, 8}));
    // Even with a row still selected, the new-contributor path passes an empty key.
    EXPECT_EQ(editor.aberturas[0].chave, ChaveContribuinte{});
    EXPECT_EQ(contar(db(), "Declaracao"), 0);
}

TEST_F(frmNovaDeclaracaoTest, ContribuinteCadastradoCriaEAbre) {
    // Beta's latest is 04/2006 with a responsible name, so the proposal becomes 05/2006.
    inserirDeclaracaoSimples(db(), kBeta, 4, 2006, "Responsável");
    frmNovaDeclaracao d;
    clicar(&d, "optContribuinte_1");
    selecionar(&d, 1);
    EXPECT_EQ(competencia(&d), "05/2006");
    clicar(&d, "cmdOK");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(editor.aberturas.size(), 1);
    EXPECT_EQ(editor.aberturas[0].competencia, (Competencia{2006, 5}));
    EXPECT_EQ(editor.aberturas[0].chave, kBeta);
    Recordset rs = db().query("SELECT * FROM Declaracao WHERE aaRef = 2006 AND mmRef = 5");
    ASSERT_EQ(rs.recordCount(), 1);
    // The new row takes "SG" from the contributor, and the responsible name from the earlier
    // declaration.
    EXPECT_EQ(rs.text("stTipoServicoPrestado"), "SG");
    EXPECT_EQ(rs.text("flOpcaoNFS"), "S");
    EXPECT_EQ(rs.text("nmResponsavelInformacao"), "Responsável");

    // The same month again: refused, nothing more is written.
    frmNovaDeclaracao outra;
    clicar(&outra, "optContribuinte_1");
    selecionar(&outra, 1);
    digitarCompetencia(&outra, "05", "2006");
    msgs.expectContains("Já existe declaração para Contribuinte/Competência");
    clicar(&outra, "cmdOK");
    // The duplicate is refused before the editor opens, so the count stays at one.
    EXPECT_EQ(editor.aberturas.size(), 1);

    // Cancelar writes nothing.
    frmNovaDeclaracao cancelada;
    clicar(&cancelada, "optContribuinte_1");
    selecionar(&cancelada, 0);
    clicar(&cancelada, "cmdCancelar");
    EXPECT_EQ(cancelada.result(), QDialog::Rejected);
    // Two rows are left: the seeded one and the one created above.
    EXPECT_EQ(contar(db(), "Declaracao"), 2);
}

TEST_F(frmNovaDeclaracaoTest, FalhaDoBancoEMostradaENadaFicaParaTras) {
    inserirDeclaracaoSimples(db(), kAlfa, 3, 2006);
    // This compensation belongs to 03/2006, and a successful create for 04/2006 adds a second one.
    inserirCompensacao(db(), kAlfa, 3, 2006, 2, 2006, 1, "", 100.0, 10.0);
    frmNovaDeclaracao d;
    clicar(&d, "optContribuinte_1");
    selecionar(&d, 0);
    // Failing the compensation insert makes the creation fail after the declaration insert has
    // run.
    db().failNextMatching("INSERT INTO Compensacao");
    msgs.expectContains("Injected failure");
    clicar(&d, "cmdOK");
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(editor.aberturas.isEmpty());
    // The declaration count is still one, so the declaration insert was undone with the failed
    // compensation insert.
    EXPECT_EQ(contar(db(), "Declaracao"), 1);
    EXPECT_EQ(contar(db(), "Compensacao"), 1);

    // A second OK succeeds: the failure left nothing the duplicate check meets.
    clicar(&d, "cmdOK");
    ASSERT_EQ(editor.aberturas.size(), 1);
    // 04/2006 is the month after Alfa's 03/2006.
    EXPECT_EQ(editor.aberturas[0].competencia, (Competencia{2006, 4}));
    EXPECT_EQ(contar(db(), "Compensacao"), 2);
}

}  // namespace
}  // namespace kvo
