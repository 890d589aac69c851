/*
 * These tests drive the main window's new-declaration and open-declaration commands, from the menu
 * actions and from the toolbar buttons, with ScriptedDialogs answering each modal dialog. An
 * EditorGravado, while it exists, records each opening with its competence and taxpayer key, and
 * the Declaracao table is counted after each step. The fixture fixes the clock at 15/03/2024, so
 * the proposed month is 03/2024; it also inserts one declaring taxpayer and shows the window.
 * TearDown deletes the window before clearing the clock and then closes the database.
 */
#include "app/mdiKvoContribuinte.h"

#include "declaration/LinhasNovaDeclaracao.h"
#include "declarationui/EditorGravado.h"
#include "platform/Services.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>

namespace kvo {
namespace {

using namespace kvo::test;

const ChaveContribuinte kAlfa = chaveTeste(12345678, 1, 95, 123456, 1);

class MenuNovaAbrirDeclaracaoTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fixed clock makes the month proposed by the dialogs 03/2024 in every test.
        Servicos::definirRelogio(&relogio);
        inserirContribuinteDeclarante(db(), kAlfa, "Alfa Obras", "CC");
        janela = new mdiKvoContribuinte;
        janela->show();
    }
    void TearDown() override {
        // The QPointer yields null if the window is already gone, and deleting null does nothing.
        delete janela.data();
        Servicos::definirRelogio(nullptr);
        DbTest::TearDown();
    }
    static void escolherAlfa(QDialog& d) {
        auto* lista = controle<QTreeWidget>(&d, "lstContribuinteCadastrado");
        // The fixture inserts a single taxpayer, so the first top-level item is Alfa.
        lista->setCurrentItem(lista->topLevelItem(0));
    }

    FixedClock relogio{QDateTime(QDate(2024, 3, 15), QTime(9, 0))};
    QPointer<mdiKvoContribuinte> janela;
};

TEST_F(MenuNovaAbrirDeclaracaoTest, NovaEAbrirPeloMenuEPelosBotoes) {
    EditorGravado editor;
    ScriptedDialogs dialogos;
    QDialog* visto = nullptr;
    dialogos.onDialog([&](QDialog& d) {
        visto = &d;
        EXPECT_EQ(d.objectName(), "frmNovaDeclaracao");
        EXPECT_EQ(d.parentWidget(), janela.data());
        clicar(&d, "optContribuinte_1");
        escolherAlfa(d);
        clicar(&d, "cmdOK");
        return d.result();
    });
    janela->findChild<QAction*>("mnuDecNova")->trigger();
    ASSERT_NE(visto, nullptr);
    ASSERT_EQ(editor.aberturas.size(), 1);
    // The competence comes from the fixed clock: 15/03/2024 gives {2024, 3}.
    EXPECT_EQ(editor.aberturas[0].competencia, (Competencia{2024, 3}));
    EXPECT_EQ(editor.aberturas[0].chave, kAlfa);
    EXPECT_EQ(contar(db(), "Declaracao"), 1);

    // The toolbar button: the next month is proposed.
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmNovaDeclaracao");
        clicar(&d, "optContribuinte_1");
        escolherAlfa(d);
        // With 03/2024 already stored, the dialog proposes the following month, "04"; Cancelar
        // then leaves the count of openings at 1.
        EXPECT_EQ(controle<QComboBox>(&d, "cmbMes")->currentText(), "04");
        clicar(&d, "cmdCancelar");
        return d.result();
    });
    janela->findChild<QToolButton*>("cmdNovaDeclaracao")->click();
    EXPECT_EQ(editor.aberturas.size(), 1);

    for (const char* origem : {"mnuDECAbrir", "cmdAbrirDeclaracao"}) {
        dialogos.onDialog([&](QDialog& d) {
            EXPECT_EQ(d.objectName(), "frmAbrirDeclaracao");
            escolherAlfa(d);
            clicar(&d, "cmdOK");
            return d.result();
        });
        // These names are looked up first as tool buttons; a name that only belongs to an action
        // returns null and is triggered as the action instead.
        if (auto* b = janela->findChild<QToolButton*>(origem))
            b->click();
        else
            janela->findChild<QAction*>(origem)->trigger();
    }
    ASSERT_EQ(editor.aberturas.size(), 3);
    // Opening an existing declaration adds an opening but no row, so the table still holds 1
    // declaration.
    EXPECT_EQ(editor.aberturas[2].competencia, (Competencia{2024, 3}));
    EXPECT_EQ(contar(db(), "Declaracao"), 1);
}

// With no EditorGravado alive, confirming the new-declaration dialog only shows an informational
// message, and no declaration is stored.
TEST_F(MenuNovaAbrirDeclaracaoTest, SemEditorInstaladoUmAvisoDizQueAindaNaoHa) {
    ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        clicar(&d, "cmdOK");  // "Novo Contribuinte", the current month
        return d.result();
    });
    msgs.expect("O editor de declarações ainda não está disponível nesta versão.");
    janela->findChild<QAction*>("mnuDecNova")->trigger();
    EXPECT_EQ(msgs.last().icone, Icone::Informacao);
    EXPECT_EQ(contar(db(), "Declaracao"), 0);
}

}  // namespace
}  // namespace kvo
