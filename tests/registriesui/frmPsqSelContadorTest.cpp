/*
 * Tests the accountant search dialog frmPsqSelContador. Contador rows are seeded, and the dialog
 * is built with a ChamadorTeste caller. The tests check the name-sorted list, the incremental name
 * search, filling the name box by clicking a row, and the CRC, UF and name that OK writes back to
 * the caller.
 */
#include "registries/ui/frmPsqSelContador.h"
#include "registriesui/LinhasCadastro.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QListWidget>

namespace kvo {
namespace {

using namespace kvo::test;

// Stands for the declaration editor: records what the picker writes.
class ChamadorTeste : public ChamadorPsqSelContador {
public:
    // Each override appends "field=value", so the tests can also check the order of the writes.
    void definirCRC(const QString& t) override { escritas << "CRC=" + t; }
    void definirUFCRC(const QString& t) override { escritas << "UF=" + t; }
    void definirNomeContador(const QString& t) override { escritas << "Nome=" + t; }
    QStringList escritas;
};

class frmPsqSelContadorTest : public DbTest {
protected:
    QListWidget* lista(QWidget* d) { return controle<QListWidget>(d, "lstContador"); }
    // The row is selected and itemClicked is emitted by hand, as a real click would do.
    void soltar(QWidget* d, int linha) {
        QListWidget* l = lista(d);
        l->setCurrentRow(linha);
        emit l->itemClicked(l->item(linha));
    }
    ChamadorTeste chamador;
};

TEST_F(frmPsqSelContadorTest, ListaPorNomePesquisaEEscreveNoChamador) {
    inserirContador(db(), "Zuleica", 1, 1, "SP");
    inserirContador(db(), "Ana Maria", 12345, 7, "BA");
    inserirContador(db(), "Ana", 2, 2, "SE");
    frmPsqSelContador d(chamador);
    EXPECT_EQ(d.windowTitle(), "Pesquisa de Contador");
    // The list is sorted by name: Ana, Ana Maria, Zuleica. No row starts selected.
    ASSERT_EQ(lista(&d)->count(), 3);
    EXPECT_EQ(lista(&d)->item(0)->text(), "Ana");
    EXPECT_EQ(lista(&d)->item(2)->text(), "Zuleica");
    EXPECT_TRUE(lista(&d)->selectedItems().isEmpty());

    digitar(&d, "txtNomeContador", "ana");
    EXPECT_EQ(lista(&d)->currentRow(), 0);
    // Typing appends to the box, and the search matches regardless of case. "ana" selects row 0,
    // and "ana m" selects row 1.
    digitar(&d, "txtNomeContador", " m");
    EXPECT_EQ(lista(&d)->currentRow(), 1);
    digitar(&d, "txtNomeContador", "x");  // no match: the selection stays
    EXPECT_EQ(lista(&d)->currentRow(), 1);
    soltar(&d, 2);
    EXPECT_EQ(texto(&d, "txtNomeContador"), "Zuleica");
    EXPECT_EQ(lista(&d)->currentRow(), 2);
    // Clicking a row puts its name in the box. The name is then matched back to the row that OK
    // uses.
    soltar(&d, 1);

    clicar(&d, "cmdOK");
    // CRC 12345 with digit 7 is written zero-padded as "00012345-07".
    EXPECT_EQ(chamador.escritas, (QStringList{"CRC=00012345-07", "UF=BA", "Nome=Ana Maria"}));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(frmPsqSelContadorTest, NomesIguaisEscolhemOPrimeiro) {
    inserirContador(db(), "Igual", 1, 1, "SP");
    inserirContador(db(), "Igual", 2, 2, "SP");
    frmPsqSelContador d(chamador);
    soltar(&d, 1);
    // Clicking the second "Igual" selects row 0, because the name lookup takes the first match.
    EXPECT_EQ(lista(&d)->currentRow(), 0);
}

TEST_F(frmPsqSelContadorTest, SemSelecaoOuSemContadores) {
    inserirContador(db(), "Ana", 2, 2, "SE");
    {
        frmPsqSelContador d(chamador);
        msgs.expect("Contador deve ser selecionado.");
        clicar(&d, "cmdOK");
        EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
        EXPECT_TRUE(chamador.escritas.isEmpty());
        clicar(&d, "cmdCancelar");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(chamador.escritas.isEmpty());
    }
    db().execute("DELETE FROM Contador");
    frmPsqSelContador d(chamador);
    msgs.expect("Não foi encontrado Contador para o filtro digitado.");
    clicar(&d, "cmdOK");
    // With no accountants, OK shows the message and writes three empty values.
    EXPECT_EQ(chamador.escritas, (QStringList{"CRC=", "UF=", "Nome="}));
}

TEST_F(frmPsqSelContadorTest, ExibirPassaPeloServicoDeDialogos) {
    inserirContador(db(), "Ana", 2, 2, "SE");
    ScriptedDialogs dialogos;
    // Exibir runs through the dialog service. The script types "A" and presses OK, and the third
    // write is the name.
    dialogos.onDialog([this](QDialog& d) {
        digitar(&d, "txtNomeContador", "A");
        clicar(&d, "cmdOK");
        return d.result();
    });
    frmPsqSelContador d(chamador);
    EXPECT_EQ(d.Exibir(), QDialog::Accepted);
    EXPECT_EQ(chamador.escritas.value(2), "Nome=Ana");
}

}  // namespace
}  // namespace kvo
