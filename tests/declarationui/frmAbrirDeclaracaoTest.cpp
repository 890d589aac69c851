#include "declaration/ui/frmAbrirDeclaracao.h"

#include "declaration/LinhasNovaDeclaracao.h"
#include "declarationui/DialogoCompetenciaTeste.h"
#include "support/JanelaTeste.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QTreeWidget>

namespace kvo {
namespace {

using namespace kvo::test;

const ChaveContribuinte kAlfa = chaveTeste(12345678, 1, 95, 123456, 1);
const ChaveContribuinte kBeta = chaveTeste(11222333, 1, 81, 654321, 2);
const ChaveContribuinte kMesmoINM = chaveTeste(99888777, 1, 10, 123456, 1);

class frmAbrirDeclaracaoTest : public DialogoCompetenciaTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        inserirContribuinteDeclarante(db(), kAlfa, "Alfa Obras", "CC");
        inserirContribuinteDeclarante(db(), kBeta, "Beta Serviços");
        inserirContribuinteDeclarante(db(), kMesmoINM, "Gama");
        inserirDeclaracaoSimples(db(), kAlfa, 1, 2006);
        inserirDeclaracaoSimples(db(), kAlfa, 3, 2006);
    }
};

TEST_F(frmAbrirDeclaracaoTest, AberturaUltimaCompetenciaEAbreOEditor) {
    frmAbrirDeclaracao d;
    EXPECT_EQ(d.windowTitle(), "Abrir Declaração");
    EXPECT_EQ(lista(&d)->topLevelItemCount(), 3);
    EXPECT_TRUE(lista(&d)->selectedItems().isEmpty());
    EXPECT_EQ(competencia(&d), "/");
    EXPECT_EQ(ano(&d)->itemText(ano(&d)->count() - 1), "2050");
    EXPECT_EQ(controle<QAbstractButton>(&d, "cmdCancelar")->toolTip(),
              "Não abre declaração e fecha a tela de Abrir Declaração.");

    // No declaration: "00" and "0000", which OK refuses.
    selecionar(&d, 1);
    EXPECT_EQ(competencia(&d), "00/0000");
    msgs.expect("Campo Competência inválido.");
    clicar(&d, "cmdOK");
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");

    selecionar(&d, 0);
    EXPECT_EQ(competencia(&d), "03/2006");
    clicar(&d, "cmdOK");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(editor.aberturas.size(), 1);
    EXPECT_EQ(editor.aberturas[0].competencia, (Competencia{2006, 3}));
    EXPECT_EQ(editor.aberturas[0].chave, kAlfa);
    EXPECT_EQ(contar(db(), "Declaracao"), 2);
}

// Taking the focus makes no line look chosen while the boxes are empty; the
// first arrow key picks the first line and the boxes follow every move.
TEST_F(frmAbrirDeclaracaoTest, TecladoEscolheALinhaEAsCaixasAcompanham) {
    frmAbrirDeclaracao d;
    d.show();
    QTreeWidget* l = lista(&d);
    QFocusEvent foco(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(l, &foco);
    EXPECT_EQ(l->currentItem(), nullptr);
    EXPECT_TRUE(l->selectedItems().isEmpty());
    EXPECT_EQ(competencia(&d), "/");

    struct Passo { Qt::Key tecla; int linha; QString competencia; };
    const Passo passos[] = {
        {Qt::Key_Down, 0, "03/2006"},
        {Qt::Key_Down, 1, "00/0000"},
        {Qt::Key_Up, 0, "03/2006"},
        {Qt::Key_End, 2, "00/0000"},
    };
    for (const Passo& p : passos) {
        QTest::keyClick(l, p.tecla);
        ASSERT_EQ(l->selectedItems().size(), 1);
        EXPECT_EQ(l->indexOfTopLevelItem(l->selectedItems().first()), p.linha);
        EXPECT_EQ(l->currentItem(), l->selectedItems().first());
        EXPECT_EQ(competencia(&d), p.competencia);
    }
}

// The month list offers the months of the shown year in which the taxpayer
// declared, the latest first: an arrow key goes from one declaration to the
// next, never to a month that "OK" would refuse.
TEST_F(frmAbrirDeclaracaoTest, ListaDeMesesOfereceOsMesesDoContribuinte) {
    inserirDeclaracaoSimples(db(), kAlfa, 11, 2005);
    frmAbrirDeclaracao d;
    d.show();
    auto itens = [&] {
        QStringList r;
        for (int i = 0; i < mes(&d)->count(); ++i) r << mes(&d)->itemText(i);
        return r;
    };
    selecionar(&d, 0);
    EXPECT_EQ(competencia(&d), "03/2006");
    EXPECT_EQ(itens(), QStringList({"03", "01"}));
    QTest::keyClick(mes(&d), Qt::Key_Down);
    EXPECT_EQ(competencia(&d), "01/2006");

    // Another year offers its own months; a year without one, every month.
    ano(&d)->lineEdit()->clear();
    QTest::keyClicks(ano(&d)->lineEdit(), "2005");
    EXPECT_EQ(itens(), QStringList({"11"}));
    QTest::keyClick(mes(&d), Qt::Key_Down);
    EXPECT_EQ(competencia(&d), "11/2005");
    ano(&d)->lineEdit()->clear();
    QTest::keyClicks(ano(&d)->lineEdit(), "2007");
    EXPECT_EQ(itens().size(), 12);
    EXPECT_EQ(competencia(&d), "11/2007");

    // A taxpayer without declarations: every month.
    selecionar(&d, 1);
    EXPECT_EQ(competencia(&d), "00/0000");
    EXPECT_EQ(itens().size(), 12);

    selecionar(&d, 0);
    QTest::keyClick(mes(&d), Qt::Key_Down);
    clicar(&d, "cmdOK");
    ASSERT_EQ(editor.aberturas.size(), 1);
    EXPECT_EQ(editor.aberturas[0].competencia, (Competencia{2006, 1}));
}

TEST_F(frmAbrirDeclaracaoTest, RecusasEAvisoDoMesmoINM) {
    struct Caso { int linha; QString mes, ano, mensagem, titulo; };
    const Caso casos[] = {
        {0, " ", "2006", "Campo Competência inválido.", "KVO - Quarvelo"},
        {0, "13", "2006", "Campo Competência inválido.", "KVO - Quarvelo"},
        {0, "0", "2006", "Campo Competência inválido.", "KVO - Quarvelo"},
        {0, "03", "2001", "Campo Competência inválido.", "KVO - Quarvelo"},
        {-1, "03", "2006", "O Contribuinte deve ser selecionado.", "KVO-Contribuinte"},
        {0, "02", "2006", "Declaração Inexistente.", "KVO-Contribuinte"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString() + " " + c.mes.toStdString());
        frmAbrirDeclaracao d;
        if (c.linha >= 0) selecionar(&d, c.linha);
        digitarCompetencia(&d, c.mes, c.ano);
        msgs.expect(c.mensagem);
        clicar(&d, "cmdOK");
        EXPECT_EQ(msgs.last().titulo, c.titulo);
        EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(editor.aberturas.isEmpty());

    // Another CNPJ under the same INM declared the month too: a warning, and
    // the selected taxpayer's declaration still opens.
    inserirDeclaracaoSimples(db(), kMesmoINM, 3, 2006);
    frmAbrirDeclaracao d;
    selecionar(&d, 0);
    msgs.expect("O KVO Detectou o seguinte erro: Existe mais do que um Contribuinte com o mesmo INM para a "
                "Competência selecionada. É necessário que a Declaração inválida seja excluída.");
    clicar(&d, "cmdOK");
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
    ASSERT_EQ(editor.aberturas.size(), 1);
    EXPECT_EQ(editor.aberturas[0].chave, kAlfa);
}

}  // namespace
}  // namespace kvo
