// The responsible-persons and economic movement areas of the editor, saved
// through the toolbar's Confirmar inside the real main window.

#include "app/mdiKvoContribuinte.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/DadosFiscais.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declarationui/EditorNaPrincipal.h"
#include "declarationui/MovimentoNoTotalDoMes.h"
#include "support/JanelaTeste.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TextoDigitado.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <string>

namespace kvo {
namespace {

using namespace kvo::test;

class AreasResponsaveisMovimentoEditorTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        db().execute("DELETE FROM Aliquota");
        for (double a : {2.0, 3.0, 5.0}) db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (?)", {a});
    }
    void abrir(const QString& tipo, QVariantMap extras = {}) {
        inserirContribuinte(db(), tipo);
        inserirDeclaracaoEditor(db(), 3, 2010, tipo, extras);
        inserirAtividade(db(), 6201501);
        w = abrirEditor(3, 2010, totais);
    }
    // A stored movement row of a taxable revenue of 1.000,00 at `aliquota`,
    // with the columns given over it, shown in its area of the editor.
    void movimentoGravado(bool educacao, double aliquota, const QVariantMap& colunas = {}) {
        QVariantMap linha{{"sqMovimentoEconomico", 1}, {"vlMesAtual", 1000.0}, {"vlReceitaSujeitoRetencao", 0.0},
                          {"vlReceitaTributavel", 1000.0}, {"pcAliquotaISS", aliquota}};
        if (educacao) {
            inserirAtividade(db(), 8512100);
            for (const char* v : {"vlAtrasado", "vlReceitaAntecipada", "vlInadimplencia", "vlBolsaConcedida",
                                  "vlDesconto", "vlReceitaAntecipadaCompetencia"})
                linha.insert(v, 0.0);
            linha.insert("flEscolaConveniada", "N");
            linha.insert("flImuneServicoEducacao", "N");
        } else {
            linha.insert("cdAtividade", 6201501);
            linha.insert("flEstimativaMovEconomico", "N");
        }
        linha.insert(colunas);
        inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3}, linha);
        clicar(w, "cmdDadosFiscais");
        if (educacao) msgs.expect(mensagemDoisRegistrosEducacao());
        clicar(w, "cmdMovimentoEconomico");
    }
    QLineEdit* caixaLista(const char* nome) { return controle<QComboBox>(w, nome)->lineEdit(); }
    // Types into a box and leaves it, as the user does.
    void preencher(const char* nome, const QString& valor) {
        focar(w, nome);
        substituir(w, nome, valor);
        desfocar(w, nome);
    }
    // A list takes and loses the focus itself, not its text box.
    void preencherLista(const char* nome, const QString& valor) {
        auto* lista = controle<QComboBox>(w, nome);
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(lista, &entra);
        lista->lineEdit()->clear();
        QTest::keyClicks(lista->lineEdit(), valor);
        QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(lista, &sai);
    }
    // The window active, so that focus moves as under the user's hands.
    // An "SU" declaration of a band of 78,84 a professional, with its
    // totals and its professionals' row as stored.
    void abrirSU(double faturado, double retido, double profissionais, double iss) {
        db().execute("DELETE FROM ISSUniProfissional WHERE aaRef = 2010");
        db().execute("INSERT INTO ISSUniProfissional (nuProfissionaisInicial, nuProfissionaisFinal, "
                     "vlISSUniProfissional, aaRef) VALUES (1, 999999999, 78.84, 2010)");
        abrir("SU", {{"vlTotalFaturado", faturado}, {"vlReceitaSujeitoRetencao", retido}, {"vlIssProprioDeclarado", iss}});
        inserirLinha(db(), "ProfissionaisHabilitados", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3},
                     {{"nuProfissionaisHabilitados", profissionais}, {"vlISS", iss}});
    }
    // Each amount box of the list takes what every amount box takes.
    void conferirCaixasDeValor(std::initializer_list<const char*> caixas);
    void ativar() {
        principal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    }
    // The list opened and an item clicked, as with the mouse.
    void escolherNaLista(const char* nome, const QString& item) {
        auto* lista = controle<QComboBox>(w, nome);
        lista->setFocus(Qt::MouseFocusReason);
        lista->showPopup();
        QAbstractItemView* vista = lista->view();
        ASSERT_TRUE(vista->isVisible());
        const int i = lista->findText(item);
        ASSERT_GE(i, 0) << item.toStdString();
        const QRect r = vista->visualRect(lista->model()->index(i, 0));
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_FALSE(vista->isVisible());
        EXPECT_EQ(lista->currentText(), item);
    }
    // Focus on the box, the keys typed, and Tab: the focus really moves on.
    void digitarETab(const char* nome, const QString& valor) {
        auto* caixa = controle<QWidget>(w, nome);
        caixa->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(caixa->hasFocus()) << nome;
        if (auto* lista = qobject_cast<QComboBox*>(caixa))
            lista->lineEdit()->selectAll();
        else
            static_cast<QLineEdit*>(caixa)->selectAll();
        QTest::keyClicks(caixa, valor);
        QTest::keyClick(caixa, Qt::Key_Tab);
        EXPECT_FALSE(caixa->hasFocus()) << nome;
    }
    // Every box of the responsible person but the CPF (the name: Maria), as
    // the rules take them.
    void preencherResponsavel() {
        digitar(w, "txtNomeResponsavel", "Maria");
        escolher(w, "cmbQualificacao", controle<QComboBox>(w, "cmbQualificacao")->itemText(0));
        digitar(w, "txtEndResp", "Rua A");
        digitar(w, "txtNumResp", "10");
        digitar(w, "txtBairroResp", "Centro");
        digitar(w, "txtCepResp", "40000123");
        digitar(w, "txtTelefoneResponsavel", "7133334444");
    }
    QVariant coluna(const char* tabela, const char* nome) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(nome, tabela));
    }
    int linhas(const char* tabela) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabela)).toInt(); }

    // A declaration of `tipo` whose ten issued invoices of the largest amount
    // fill its invoiced total to 9.999.999.999.999,90, open in the editor.
    void abrirNoTotalDoMes(const char* tipo, int atividade) {
        inserirContribuinte(db(), tipo);
        inserirDeclaracaoEditor(db(), 3, 2010, tipo);
        inserirAtividade(db(), atividade);
        inserirNotasAteOTotalDoMes(db(), atividade);
        w = abrirEditor(3, 2010, recalculoPadrao());
        ASSERT_EQ(coluna("Declaracao", "vlTotalFaturado").toDouble(), 9999999999999.9);
    }

    TotaisContados totais;
};

TEST_F(AreasResponsaveisMovimentoEditorTest, ResponsaveisComContadorDoSeletor) {
    inserirLinha(db(), "Contador", {}, {},
                 {{"nmContador", "Ana Maria"}, {"nuCRCBase", 12345}, {"nuCRCDigito", 7}, {"sgUFCRC", "BA"}});
    abrir("SG");
    clicar(w, "cmdResponsaveis");
    EXPECT_EQ(w->AreaAtual, "FRADADOSCADASTRAISRESPONSAVEIS");
    clicar(w, "cmdAlterar");

    ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog& d) {
        auto* lista = controle<QListWidget>(&d, "lstContador");
        lista->setCurrentRow(0);
        clicar(&d, "cmdOK");
        return d.result();
    });
    clicar(w, "cmdPsqSelContador");
    EXPECT_EQ(texto(w, "txtCRC"), "00012345-07");
    EXPECT_EQ(texto(w, "txtUFCRC"), "BA");
    EXPECT_EQ(texto(w, "txtNomeContador"), "Ana Maria");

    // The first rule broken: the box and the focus.
    digitar(w, "txtCPF", "52998224725");
    msgs.expect("Campo Nome do Responsável é de preenchimento obrigatório.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_TRUE(coluna("Declaracao", "nuCRCBase").isNull());

    preencherResponsavel();
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(coluna("Declaracao", "nmResponsavelInformacao"), "Maria");
    EXPECT_EQ(coluna("Declaracao", "nuCPFBaseResponsavel").toLongLong(), 529982247);
    EXPECT_EQ(coluna("Declaracao", "nuCRCBase").toLongLong(), 12345);
    EXPECT_EQ(coluna("Declaracao", "sgUFCRC"), "BA");
    // Refilled from the stored row, the name looked up by the CRC.
    EXPECT_EQ(texto(w, "txtNomeContador"), "Ana Maria");
    EXPECT_EQ(texto(w, "txtCPF"), "529.982.247-25");

    // A CRC that names no registered accountant: an empty name, no error.
    db().execute("DELETE FROM Contador");
    w->AtualizarArea();
    EXPECT_EQ(texto(w, "txtNomeContador"), "");
    EXPECT_EQ(texto(w, "txtCRC"), "00012345-07");
}

// The accountant's state takes the form its files carry: letters typed or
// pasted in lower case go in as capitals, anything but a letter does not go
// in, and the box's tip says what it takes. A state stored in lower case is
// shown in capitals and stays as stored until the area is saved.
TEST_F(AreasResponsaveisMovimentoEditorTest, UFDoContadorEmMaiusculas) {
    abrir("SG", {{"nuCRCBase", 12345}, {"nuCRCDigito", 7}, {"sgUFCRC", "ba"}});
    clicar(w, "cmdResponsaveis");
    EXPECT_EQ(texto(w, "txtUFCRC"), "BA");
    EXPECT_EQ(coluna("Declaracao", "sgUFCRC"), "ba");
    clicar(w, "cmdAlterar");
    auto* uf = controle<QLineEdit>(w, "txtUFCRC");
    const struct {
        const char* antes;
        const char* entrada;
        bool colar;
        const char* depois;
        const char* recusado;  // the character the tip names; none: no tip
    } casos[] = {
        {"", "se", false, "SE", nullptr},
        {"", "Rj", false, "RJ", nullptr},
        {"", "pe", true, "PE", nullptr},
        {"PE", "1a", true, "PE", "1"},  // a paste that holds a digit is refused whole
        {"", "m.", false, "M", "."},    // the letter goes in, the dot does not
    };
    for (const auto& c : casos) {
        uf->setText(QString::fromLatin1(c.antes));
        QToolTip::showText(uf->mapToGlobal(QPoint()), QStringLiteral("outra dica"), uf);
        uf->setFocus();
        uf->selectAll();
        if (c.colar)
            colarTexto(uf, QString::fromLatin1(c.entrada));
        else
            QTest::keyClicks(uf, QString::fromLatin1(c.entrada));
        EXPECT_EQ(uf->text(), c.depois) << c.entrada;
        EXPECT_EQ(QToolTip::text(), c.recusado ? QStringLiteral("A UF tem somente letras, de A a Z: \"%1\" não entra.")
                                                     .arg(QLatin1String(c.recusado))
                                               : QStringLiteral("outra dica"))
            << c.entrada;
    }
    QToolTip::hideText();
    uf->clear();
    QTest::keyClicks(uf, "ba");
    digitar(w, "txtCPF", "52998224725");
    preencherResponsavel();
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(coluna("Declaracao", "sgUFCRC"), "BA");
}

TEST_F(AreasResponsaveisMovimentoEditorTest, MovimentoGeralInsereRecalculaEGrava) {
    abrir("SG");
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    ASSERT_EQ(w->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICO");
    EXPECT_EQ(w->ContextoEdicao, "NEXCLUSAO");
    clicar(w, "cmdInserir");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");

    // A third decimal is refused, never rounded away: the box keeps it.
    msgs.expectContains("O valor \"1234,567\" do campo Receita Total na Competência tem mais de 2 casas decimais.");
    preencher("txtReceita", "1234,567");
    EXPECT_EQ(texto(w, "txtReceita"), "1234,567");
    preencher("txtReceita", "1234,57");
    EXPECT_EQ(texto(w, "txtReceita"), "1.234,57");
    preencherLista("cmbAliquota", "5");
    EXPECT_EQ(caixaLista("cmbAliquota")->text(), "5,0");
    EXPECT_EQ(texto(w, "txtReceitaISSProprio"), "1.234,57");
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEconomico")->text(), "61,73");
    // A text the key filter lets through but that is no number.
    msgs.expect("Formato de número incorreto no Campo Receita Sujeita a Retenção.");
    preencher("txtReceitaSujeitaRetencao", "1,2,3");
    EXPECT_EQ(texto(w, "txtReceitaSujeitaRetencao"), "1,2,3");
    msgs.expect("Campo Atividades Prestadas é de preenchimento obrigatório.");
    clicar(w, "cmdConfirmar");
    escolher(w, "cmbAtividadesPrestadas", controle<QComboBox>(w, "cmbAtividadesPrestadas")->itemText(1));
    msgs.expect("Valor de Receita Sujeita a Retenção inválido.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(linhas("MovimentoEconomico"), 0);
    preencher("txtReceitaSujeitaRetencao", "");
    EXPECT_EQ(texto(w, "txtReceitaSujeitaRetencao"), "0,00");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_FALSE(w->blnInserindoMovimento);
    EXPECT_EQ(coluna("MovimentoEconomico", "vlMesAtual").toDouble(), 1234.57);
    EXPECT_EQ(coluna("MovimentoEconomico", "pcAliquotaISS").toDouble(), 5.0);
    EXPECT_EQ(coluna("MovimentoEconomico", "cdAtividade").toLongLong(), 6201501);
    EXPECT_EQ(texto(w, "txtReceita"), "1.234,57");

    // Checked at once: the flags stored; the row saved again as an estimate,
    // and shown again it still saves.
    controle<QCheckBox>(w, "chkEstimativaMovEconomico")->click();
    EXPECT_EQ(coluna("MovimentoEconomico", "flEstimativaMovEconomico"), "S");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_TRUE(coluna("MovimentoEconomico", "pcAliquotaISS").isNull());
    EXPECT_EQ(caixaLista("cmbAliquota")->text(), "");
    // No rate, no ISS: a figure all the same.
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEconomico")->text(), "0,00");
    clicar(w, "cmdAlterar");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_EQ(linhas("MovimentoEconomico"), 1);
}

// Ten issued invoices of the largest amount fill the month's invoiced total
// to 9.999.999.999.999,90: a general movement whose revenue would take it past
// what the files carry is refused on Confirmar, naming the movement, and
// nothing of it stays; one that keeps it within them is stored.
TEST_F(AreasResponsaveisMovimentoEditorTest, MovimentoQueLevariaOTotalDoMesAlemDosArquivosEhRecusado) {
    abrirNoTotalDoMes("SG", 6201501);
    if (HasFatalFailure()) return;
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    ASSERT_EQ(w->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICO");
    clicar(w, "cmdInserir");
    preencherLista("cmbAliquota", "5");
    escolher(w, "cmbAtividadesPrestadas", controle<QComboBox>(w, "cmbAtividadesPrestadas")->itemText(1));
    for (const ReceitaNoTotalDoMes& c :
         receitasNoTotalDoMes(QStringLiteral("o movimento econômico com Receita Total na Competência"))) {
        SCOPED_TRACE(c.receita.toStdString());
        preencher("txtReceita", c.receita);
        if (!c.recusa.isEmpty()) msgs.expectContains(c.recusa);
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(linhas("MovimentoEconomico"), c.recusa.isEmpty() ? 1 : 0);
        EXPECT_EQ(w->ContextoEdicao, c.recusa.isEmpty() ? "SOALTERACAO" : "CONFIRMACAO");
        EXPECT_EQ(coluna("Declaracao", "vlTotalFaturado").toDouble(), c.faturado);
    }
}

// The same for an education movement: its monthly revenue past what the
// files carry is refused, naming the movement, and nothing of it stays.
TEST_F(AreasResponsaveisMovimentoEditorTest, MovimentoDeEducacaoQueLevariaOTotalDoMesAlemDosArquivosEhRecusado) {
    abrirNoTotalDoMes("ED", 8512100);
    if (HasFatalFailure()) return;
    clicar(w, "cmdDadosFiscais");
    msgs.expect(mensagemDoisRegistrosEducacao());
    clicar(w, "cmdMovimentoEconomico");
    ASSERT_EQ(w->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICOEDUCACAO");
    clicar(w, "cmdInserir");
    preencherLista("cmbPercentualAliquota", "5");
    for (const ReceitaNoTotalDoMes& c :
         receitasNoTotalDoMes(QStringLiteral("o movimento de educação com Receita Total Mensal"))) {
        SCOPED_TRACE(c.receita.toStdString());
        preencher("txtPrevisaoReceitaTotalMensal", c.receita);
        if (!c.recusa.isEmpty()) msgs.expectContains(c.recusa);
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(linhas("MovimentoEconomico"), c.recusa.isEmpty() ? 1 : 0);
        EXPECT_EQ(coluna("Declaracao", "vlTotalFaturado").toDouble(), c.faturado);
    }
}

// A movement's rate as stored, in the editor's general and education
// movements: shown exactly, the ISS computed on it, and a save that changes
// only an amount keeps it as stored, unjudged: a rate of two decimals, a rate
// of no table (stored before the rate table, above 5 %), a third decimal
// stored by an earlier version, a rate education no longer takes.
struct CasoAliquotaMovimento {
    const char* tipo;
    double aliquota;
    const char* mostrada;
    const char* iss;  // of a taxable revenue of 1.000,00
};

class AliquotaMovimentoEditorTest : public AreasResponsaveisMovimentoEditorTest,
                                    public testing::WithParamInterface<CasoAliquotaMovimento> {};

TEST_P(AliquotaMovimentoEditorTest, MostradaCalculadaEMantidaPorOutraAlteracao) {
    const CasoAliquotaMovimento& c = GetParam();
    const bool educacao = QString(c.tipo) == "ED";
    abrir(c.tipo);
    movimentoGravado(educacao, c.aliquota);
    const char* lista = educacao ? "cmbPercentualAliquota" : "cmbAliquota";
    EXPECT_EQ(caixaLista(lista)->text(), c.mostrada);
    EXPECT_EQ(controle<QLabel>(w, educacao ? "lblTotalISSMovimentoEducacao" : "lblTotalISSMovimentoEconomico")->text(),
              c.iss);
    clicar(w, "cmdAlterar");
    const char* caixa = educacao ? "txtValorTotalMensalDescontos" : "txtReceitaSujeitaRetencao";
    preencher(caixa, "10");
    clicar(w, "cmdConfirmar");
    EXPECT_NE(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(coluna("MovimentoEconomico", "pcAliquotaISS").toDouble(), c.aliquota);
    EXPECT_EQ(coluna("MovimentoEconomico", educacao ? "vlDesconto" : "vlReceitaSujeitoRetencao").toDouble(), 10.0);
    EXPECT_EQ(caixaLista(lista)->text(), c.mostrada);
}

INSTANTIATE_TEST_SUITE_P(Aliquotas, AliquotaMovimentoEditorTest,
                         testing::Values(CasoAliquotaMovimento{"SG", 2.35, "2,35", "23,50"},
                                         CasoAliquotaMovimento{"SG", 7.5, "7,5", "75,00"},
                                         CasoAliquotaMovimento{"SG", 8.0, "8,0", "80,00"},
                                         CasoAliquotaMovimento{"SG", 2.345, "2,345", "23,45"},
                                         CasoAliquotaMovimento{"ED", 2.35, "2,35", "23,50"},
                                         CasoAliquotaMovimento{"ED", 3.0, "3,0", "30,00"}));

// A movement's amounts stored with a third decimal by an earlier version:
// shown as stored, and a save that changes only the rate keeps each of them
// untouched, in the general and the education movement alike; retyped, the
// same text is refused.
class ValoresTerceiraCasaEditorTest : public AreasResponsaveisMovimentoEditorTest,
                                      public testing::WithParamInterface<const char*> {};

TEST_P(ValoresTerceiraCasaEditorTest, MantidosPorOutraAlteracao) {
    {
        const char* tipo = GetParam();
        const bool educacao = QString(tipo) == "ED";
        abrir(tipo);
        QVariantMap colunas{{"vlMesAtual", 1000.555}, {"vlReceitaSujeitoRetencao", 10.005},
                            {"vlReceitaTributavel", 990.55}};
        if (educacao) colunas.insert("vlDesconto", 20.005);
        movimentoGravado(educacao, 5.0, colunas);
        const char* total = educacao ? "txtPrevisaoReceitaTotalMensal" : "txtReceita";
        const char* sujeita = educacao ? "txtReceitaRetencaoEducacao" : "txtReceitaSujeitaRetencao";
        EXPECT_EQ(texto(w, total), "1.000,555");
        EXPECT_EQ(texto(w, sujeita), "10,005");
        if (educacao) EXPECT_EQ(texto(w, "txtValorTotalMensalDescontos"), "20,005");
        clicar(w, "cmdAlterar");
        // The rate typed on the numeric keypad: "2.0" is the table's 2 %, its
        // "." the comma.
        const char* lista = educacao ? "cmbPercentualAliquota" : "cmbAliquota";
        controle<QComboBox>(w, lista)->setFocus(Qt::TabFocusReason);
        caixaLista(lista)->selectAll();
        QTest::keyClick(caixaLista(lista), Qt::Key_2);
        QTest::keyClick(caixaLista(lista), Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClick(caixaLista(lista), Qt::Key_0);
        EXPECT_EQ(caixaLista(lista)->text(), "2,0");
        if (educacao) {
            // Education takes 2 % only for its infant-school activity: 5 % again.
            caixaLista(lista)->selectAll();
            QTest::keyClicks(caixaLista(lista), "5");
        }
        clicar(w, "cmdConfirmar");
        EXPECT_NE(w->ContextoEdicao, "CONFIRMACAO");
        EXPECT_EQ(coluna("MovimentoEconomico", "vlMesAtual").toDouble(), 1000.555);
        EXPECT_EQ(coluna("MovimentoEconomico", "vlReceitaSujeitoRetencao").toDouble(), 10.005);
        if (educacao) EXPECT_EQ(coluna("MovimentoEconomico", "vlDesconto").toDouble(), 20.005);
        EXPECT_EQ(coluna("MovimentoEconomico", "pcAliquotaISS").toDouble(), educacao ? 5.0 : 2.0);
        EXPECT_EQ(texto(w, total), "1.000,555");

        // Typed again, the stored text is a third decimal and refused.
        clicar(w, "cmdAlterar");
        substituir(w, total, "1000,555");
        msgs.expectContains("tem mais de 2 casas decimais");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
        clicar(w, "cmdCancelar");
    }
}

INSTANTIATE_TEST_SUITE_P(Movimentos, ValoresTerceiraCasaEditorTest, testing::Values("SG", "ED"));

// A rate of a third decimal an earlier version stored: typed again to two
// decimals in the rate list, as the export asks, it is taken although the
// table holds neither; another rate the table lacks is still refused.
class AliquotaRedigitadaEditorTest : public AreasResponsaveisMovimentoEditorTest,
                                     public testing::WithParamInterface<const char*> {};

TEST_P(AliquotaRedigitadaEditorTest, AliquotaDeTresCasasRedigitadaComDuasEhAceita) {
    const bool educacao = QString(GetParam()) == "ED";
    abrir(GetParam());
    movimentoGravado(educacao, 2.345);
    const char* lista = educacao ? "cmbPercentualAliquota" : "cmbAliquota";
    clicar(w, "cmdAlterar");
    preencherLista(lista, "2,4");
    msgs.expectContains(QStringLiteral("Alíquota inválida."));
    clicar(w, "cmdConfirmar");
    msgs.verify();
    EXPECT_DOUBLE_EQ(coluna("MovimentoEconomico", "pcAliquotaISS").toDouble(), 2.345);
    preencherLista(lista, "2,35");
    clicar(w, "cmdConfirmar");
    EXPECT_NE(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_DOUBLE_EQ(coluna("MovimentoEconomico", "pcAliquotaISS").toDouble(), 2.35);
    EXPECT_EQ(caixaLista(lista)->text(), "2,35");
}

INSTANTIATE_TEST_SUITE_P(Movimentos, AliquotaRedigitadaEditorTest, testing::Values("SG", "ED"));

// In the education movement of a month after 2006, Tab from the monthly
// revenue lands on the discounts (the two boxes between are off): the box
// is emptied for typing, and a Confirmar of the toolbar (which takes no
// focus) reads it as the "0,00" it showed.
TEST_F(AreasResponsaveisMovimentoEditorTest, TabParaOsDescontosEConfirmarGravaSemRecusa) {
    abrir("ED");
    movimentoGravado(true, 5.0);
    ativar();
    clicar(w, "cmdAlterar");
    digitarETab("txtPrevisaoReceitaTotalMensal", "2000");
    auto* descontos = controle<QLineEdit>(w, "txtValorTotalMensalDescontos");
    ASSERT_TRUE(descontos->hasFocus());
    EXPECT_EQ(descontos->text(), "");
    clicar(w, "cmdConfirmar");
    EXPECT_NE(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_DOUBLE_EQ(coluna("MovimentoEconomico", "vlMesAtual").toDouble(), 2000.0);
    EXPECT_DOUBLE_EQ(coluna("MovimentoEconomico", "vlDesconto").toDouble(), 0.0);
    EXPECT_EQ(descontos->text(), "0,00");
}

// A box or rate list destroyed while it has the focus loses it as a bare
// widget, no longer the box it was: it is not left then (no warning for the
// text it held, nothing of it read).
TEST_F(AreasResponsaveisMovimentoEditorTest, CaixaDestruidaComOFocoNaoEhDeixada) {
    abrir("SG");
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    ativar();
    clicar(w, "cmdInserir");
    for (const char* nome : {"txtReceitaSujeitaRetencao", "cmbAliquota"}) {
        SCOPED_TRACE(nome);
        auto* alvo = w->findChild<QWidget*>(QString::fromLatin1(nome));
        ASSERT_NE(alvo, nullptr);
        QLineEdit* caixa = qobject_cast<QLineEdit*>(alvo);
        if (!caixa) caixa = qobject_cast<QComboBox*>(alvo)->lineEdit();
        alvo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(alvo->hasFocus());
        caixa->setText(QStringLiteral("1,2,3"));
        const std::size_t caixas = msgs.shown().size();
        delete alvo;
        EXPECT_EQ(msgs.shown().size(), caixas);
    }
}

TEST_F(AreasResponsaveisMovimentoEditorTest, SimplesComAliquotaRecusaECancela) {
    abrir("SG", {{"flOpcaoSimplesNacional", "S"}});
    inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqMovimentoEconomico", 1}, {"vlMesAtual", 1000.0}, {"vlReceitaTributavel", 1000.0},
                  {"pcAliquotaISS", 5.0}, {"cdAtividade", 6201501}, {"flEstimativaMovEconomico", "N"}});
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    // The locked "0,0" of the Simples Nacional waits for Confirmar; a typed rate is refused and dropped.
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    w->blnCarregando = true;
    controle<QComboBox>(w, "cmbAliquota")->setEditText("5,0");
    w->blnCarregando = false;
    msgs.expect("O campo Alíquota não deve ser preenchido.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(caixaLista("cmbAliquota")->text(), "0,0");
    EXPECT_EQ(coluna("MovimentoEconomico", "pcAliquotaISS").toDouble(), 5.0);
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_EQ(coluna("MovimentoEconomico", "pcAliquotaISS").toDouble(), 0.0);
}

TEST_F(AreasResponsaveisMovimentoEditorTest, EducacaoDuasAliquotasEContexto) {
    abrir("ED");
    inserirAtividade(db(), 8512100);
    clicar(w, "cmdDadosFiscais");
    msgs.expect(mensagemDoisRegistrosEducacao());
    clicar(w, "cmdMovimentoEconomico");
    ASSERT_EQ(w->AreaAtual, "FRADADOSFISCAISMOVIMENTOECONOMICOEDUCACAO");

    auto inserir = [&](const QString& aliquota) {
        clicar(w, "cmdInserir");
        EXPECT_EQ(texto(w, "txtPrevisaoReceitaTotalMensal"), "0,00");
        preencher("txtPrevisaoReceitaTotalMensal", "1000");
        preencher("txtValorTotalMensalDescontos", "20");
        preencherLista("cmbPercentualAliquota", aliquota);
        clicar(w, "cmdConfirmar");
    };
    inserir("5");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(coluna("MovimentoEconomico", "vlReceitaTributavel").toDouble(), 980.0);
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEducacao")->text(), "49,00");

    msgs.expect("Já existe Movimento Econômico cadastrado com a aliquota de 5%. Selecione outra aliquota para "
                "continuar o cadastro.");
    inserir("5");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(linhas("MovimentoEconomico"), 1);
    preencherLista("cmbPercentualAliquota", "2");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(linhas("MovimentoEconomico"), 2);
    EXPECT_EQ(db().scalar("SELECT max(sqMovimentoEconomico) FROM MovimentoEconomico").toInt(), 2);
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_FALSE(ligado(w, "cmdInserir"));

    // Imune: the click zeroes the taxable revenue and the rate; saved with rate 0.
    clicar(w, "cmdAlterar");
    controle<QCheckBox>(w, "chkImune")->click();
    EXPECT_EQ(texto(w, "txtReceitaTributavel"), "0,00");
    EXPECT_EQ(caixaLista("cmbPercentualAliquota")->text(), "0,00");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(db().scalar("SELECT flImuneServicoEducacao FROM MovimentoEconomico WHERE sqMovimentoEconomico = 2"), "S");
    EXPECT_EQ(db().scalar("SELECT pcAliquotaISS FROM MovimentoEconomico WHERE sqMovimentoEconomico = 2").toDouble(), 0.0);
}

// The rate typed last and left with Tab, or picked from the list: the ISS
// shows at once. Confirmar with the last amount still in its box stores what
// the amounts give, not the derived box as last shown.
TEST_F(AreasResponsaveisMovimentoEditorTest, EducacaoAliquotaDeixadaRecalculaEGravaOsComponentes) {
    abrir("ED");
    inserirAtividade(db(), 8512100);
    clicar(w, "cmdDadosFiscais");
    msgs.expect(mensagemDoisRegistrosEducacao());
    clicar(w, "cmdMovimentoEconomico");
    clicar(w, "cmdInserir");
    ativar();
    digitarETab("txtPrevisaoReceitaTotalMensal", "1000");
    EXPECT_EQ(texto(w, "txtPrevisaoReceitaTotalMensal"), "1.000,00");
    digitarETab("cmbPercentualAliquota", "5");
    EXPECT_EQ(caixaLista("cmbPercentualAliquota")->text(), "5,0");
    EXPECT_EQ(texto(w, "txtReceitaTributavel"), "1.000,00");
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEducacao")->text(), "50,00");

    // Picked from the list: rewritten and recomputed without leaving it.
    escolherNaLista("cmbPercentualAliquota", "2,0");
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEducacao")->text(), "20,00");
    escolherNaLista("cmbPercentualAliquota", "5,0");
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEducacao")->text(), "50,00");

    // The discounts typed and never left, then Confirmar.
    controle<QLineEdit>(w, "txtValorTotalMensalDescontos")->setFocus(Qt::TabFocusReason);
    digitar(w, "txtValorTotalMensalDescontos", "20");
    EXPECT_EQ(texto(w, "txtReceitaTributavel"), "1.000,00");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "INICIAL");
    EXPECT_EQ(coluna("MovimentoEconomico", "vlReceitaTributavel").toDouble(), 980.0);
    EXPECT_EQ(coluna("MovimentoEconomico", "vlDesconto").toDouble(), 20.0);
    // Shown again from the stored row, the rate in its own format.
    EXPECT_EQ(texto(w, "txtReceitaTributavel"), "980,00");
    EXPECT_EQ(caixaLista("cmbPercentualAliquota")->text(), "5,0");
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEducacao")->text(), "49,00");
}

TEST_F(AreasResponsaveisMovimentoEditorTest, MovimentoGeralAliquotaDeixadaOuEscolhidaRecalcula) {
    abrir("AD");
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    clicar(w, "cmdInserir");
    ativar();
    digitarETab("txtReceita", "1000");
    digitarETab("cmbAliquota", "3");
    EXPECT_EQ(caixaLista("cmbAliquota")->text(), "3,0");
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEconomico")->text(), "30,00");
    escolherNaLista("cmbAliquota", "5,0");
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEconomico")->text(), "50,00");
    // A typed rate is the box's text, never a new item of the list.
    EXPECT_EQ(controle<QComboBox>(w, "cmbAliquota")->count(), 3);

    // The subject to withholding typed and never left: stored as the boxes give.
    controle<QLineEdit>(w, "txtReceitaSujeitaRetencao")->setFocus(Qt::TabFocusReason);
    digitar(w, "txtReceitaSujeitaRetencao", "100");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_EQ(coluna("MovimentoEconomico", "vlReceitaTributavel").toDouble(), 900.0);
    EXPECT_EQ(controle<QLabel>(w, "lblTotalISSMovimentoEconomico")->text(), "45,00");
}

// A count of professionals that is not whole (stored or imported so) is shown
// as stored, and saving the page leaves it as it is.
TEST_F(AreasResponsaveisMovimentoEditorTest, ProfissionaisNaoInteirosMostradosEGravadosComoEstao) {
    abrirSU(9000.0, 1000.0, 2.5, 197.1);
    clicar(w, "cmdResumo");
    EXPECT_EQ(texto(w, "txtnuProfissionais"), "2,5");
    EXPECT_EQ(texto(w, "txtValorProfissional"), "78,84");
    EXPECT_EQ(texto(w, "txtISSProprioSU"), "197,10");

    substituir(w, "txtISSRetidoTerceiros", "500");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_EQ(coluna("ProfissionaisHabilitados", "nuProfissionaisHabilitados").toDouble(), 2.5);
    EXPECT_EQ(coluna("ProfissionaisHabilitados", "vlISS").toDouble(), 197.1);
    EXPECT_EQ(texto(w, "txtnuProfissionais"), "2,5");
}

// A count typed in its box and saved from the toolbar, which takes no focus:
// the box is left as the save begins, so the count is stored as the box
// then shows it, a whole number, with that count's ISS. A text that is no
// number is refused by the box's own warning, and nothing is stored.
TEST_F(AreasResponsaveisMovimentoEditorTest, ProfissionaisDigitadosEConfirmadosPelaBarraSaoOQueACaixaMostraAoSair) {
    abrirSU(9000.0, 1000.0, 2.0, 157.68);
    clicar(w, "cmdResumo");
    ativar();
    const struct {
        const char* digitado;
        const char* mostrado;
        double gravado;
        double iss;
        const char* aviso;
    } casos[] = {
        {",", ",", 2.0, 157.68, "Formato de número incorreto no Número de Profissionais Habilitados."},
        {"2,5", "3", 3.0, 236.52, nullptr},
        {"4,4", "4", 4.0, 315.36, nullptr},
        // "." is the numeric keypad's decimal key: the comma, never 25.
        {"2.5", "3", 3.0, 236.52, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        auto* caixa = controle<QLineEdit>(w, "txtnuProfissionais");
        caixa->setFocus(Qt::TabFocusReason);
        caixa->clear();
        for (QChar ch : QString::fromUtf8(c.digitado)) {
            if (ch == QLatin1Char('.'))
                QTest::keyClick(caixa, Qt::Key_Period, Qt::KeypadModifier);
            else
                QTest::keyClicks(caixa, QString(ch));
        }
        if (c.aviso) msgs.expect(QString::fromUtf8(c.aviso));
        clicar(w, "cmdConfirmar");
        msgs.verify();
        EXPECT_EQ(w->ContextoEdicao, c.aviso ? "CONFIRMACAO" : "SOALTERACAO");
        EXPECT_EQ(texto(w, "txtnuProfissionais"), QString::fromUtf8(c.mostrado));
        EXPECT_EQ(coluna("ProfissionaisHabilitados", "nuProfissionaisHabilitados").toDouble(), c.gravado);
        EXPECT_EQ(coluna("ProfissionaisHabilitados", "vlISS").toDouble(), c.iss);
    }
}

// Text dropped on the count's box, which never takes the focus, and the
// page saved from the toolbar: the count is taken as leaving the box takes
// it, a whole number shown in the box, with that count's ISS.
TEST_F(AreasResponsaveisMovimentoEditorTest, ProfissionaisSoltosNaCaixaSemOFocoSaoOQueACaixaMostraAoSair) {
    abrirSU(9000.0, 1000.0, 2.0, 157.68);
    clicar(w, "cmdResumo");
    ativar();
    const struct {
        const char* solto;
        const char* mostrado;
        double gravado;
        double iss;
    } casos[] = {
        {"2,5", "23", 23.0, 1813.32},  // "2" and "2,5" dropped after it: "22,5"
        {"0", "230", 230.0, 18133.2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.solto);
        controle<QLineEdit>(w, "txtTotalFaturado")->setFocus(Qt::TabFocusReason);
        auto* caixa = controle<QLineEdit>(w, "txtnuProfissionais");
        QMimeData dados;
        dados.setText(QString::fromUtf8(c.solto));
        // Dropped after the box's last digit.
        caixa->end(false);
        const QRect cursor = caixa->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint fim(cursor.right() + 1, caixa->height() / 2);
        QDragEnterEvent entrar(fim, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(caixa, &entrar);
        QDragMoveEvent mover(fim, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(caixa, &mover);
        QDropEvent soltar(QPointF(fim), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(caixa, &soltar);
        ASSERT_NE(QApplication::focusWidget(), caixa);
        EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
        clicar(w, "cmdConfirmar");
        EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
        EXPECT_EQ(texto(w, "txtnuProfissionais"), QString::fromUtf8(c.mostrado));
        EXPECT_EQ(coluna("ProfissionaisHabilitados", "nuProfissionaisHabilitados").toDouble(), c.gravado);
        EXPECT_DOUBLE_EQ(coluna("ProfissionaisHabilitados", "vlISS").toDouble(), c.iss);
    }
}

TEST_F(AreasResponsaveisMovimentoEditorTest, ProfissionaisGravamOISSDasFaixasSemCompensacao) {
    abrirSU(9000.0, 1000.0, 2.0, 157.68);
    db().execute("INSERT INTO Compensacao (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, nuINMBase, nuINMFilial, "
                 "aaRef, mmRef, aaRefCompensacao, mmRefCompensacao, cdMotivoCompensacao, vlACompensar, vlCompensado, "
                 "dsOutroMotivo) VALUES (?,?,?,?,?,2010,3,2010,1,1,50,50,'')",
                 chaveDe(kContribuinteEditor));
    clicar(w, "cmdResumo");
    ASSERT_EQ(w->AreaAtual, "FRARESUMOISSPROPRIO");
    EXPECT_EQ(texto(w, "txtImpostoDevido"), "107,68");  // the ISS less the compensation

    // Withheld above the total: refused, the focus on the total.
    substituir(w, "txtISSRetidoTerceiros", "9000,01");
    msgs.expect("Faturado com ISS Retido deve ser menor ou igual ao Total Faturado.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(coluna("Declaracao", "vlReceitaSujeitoRetencao").toDouble(), 1000.0);

    // Saved without touching the count: the professionals' ISS, not the box after compensations.
    substituir(w, "txtISSRetidoTerceiros", "500");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_EQ(coluna("Declaracao", "vlReceitaSujeitoRetencao").toDouble(), 500.0);
    EXPECT_EQ(coluna("ProfissionaisHabilitados", "vlISS").toDouble(), 157.68);
    EXPECT_EQ(coluna("ProfissionaisHabilitados", "nuProfissionaisHabilitados").toDouble(), 2.0);
    EXPECT_GE(totais.declaracoes, 1);
}

// The amount boxes of the movement take what every amount box takes (12
// integer digits, 2 decimals): anything else is refused with a box naming
// the box, and stays as typed, never cut to the box's length nor rounded.
struct CasoCaixaValor {
    const char* digitado;
    const char* mostrado;
    const char* recusa;  // part of the box, or none
};
const CasoCaixaValor kCasosCaixaValor[] = {
    {"999999999999,99", "999.999.999.999,99", nullptr},
    {"9999999999999,99", "9999999999999,99", "tem mais de 12 dígitos inteiros"},
    {"1000,555", "1000,555", "tem mais de 2 casas decimais"},
    {"20,005", "20,005", "tem mais de 2 casas decimais"},
    {"1234,5", "1.234,50", nullptr},
};

void AreasResponsaveisMovimentoEditorTest::conferirCaixasDeValor(std::initializer_list<const char*> caixas) {
    for (const char* caixa : caixas)
        for (const CasoCaixaValor& c : kCasosCaixaValor) {
            SCOPED_TRACE(std::string(caixa) + " " + c.digitado);
            if (c.recusa) msgs.expectContains(QString::fromUtf8(c.recusa));
            preencher(caixa, QString::fromUtf8(c.digitado));
            EXPECT_EQ(texto(w, caixa), QString::fromUtf8(c.mostrado));
        }
}

TEST_F(AreasResponsaveisMovimentoEditorTest, CaixasDeValorDoMovimentoGeralTomamSoOQueADefinicaoToma) {
    abrir("SG");
    clicar(w, "cmdDadosFiscais");
    clicar(w, "cmdMovimentoEconomico");
    clicar(w, "cmdInserir");
    conferirCaixasDeValor({"txtReceita", "txtReceitaSujeitaRetencao"});
}

TEST_F(AreasResponsaveisMovimentoEditorTest, CaixasDeValorDoMovimentoDeEnsinoTomamSoOQueADefinicaoToma) {
    abrir("ED");
    inserirAtividade(db(), 8512100);
    clicar(w, "cmdDadosFiscais");
    msgs.expect(mensagemDoisRegistrosEducacao());
    clicar(w, "cmdMovimentoEconomico");
    clicar(w, "cmdInserir");
    conferirCaixasDeValor({"txtPrevisaoReceitaTotalMensal", "txtReceitaMesesAnteriores", "txtValorTotalMensalDescontos"});
    // The save refuses what the box refused, naming it.
    substituir(w, "txtPrevisaoReceitaTotalMensal", "1000,555");
    msgs.expectContains("O valor \"1000,555\" do campo Receita Total Mensal tem mais de 2 casas decimais.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM MovimentoEconomico").toInt(), 0);
}

// The uni-professional totals show what is stored; a save that did not touch
// them keeps them exactly, and a third decimal typed there is refused.
TEST_F(AreasResponsaveisMovimentoEditorTest, TotaisDoUniProfissionalMostradosEGuardadosComoEstao) {
    abrirSU(9000.555, 1000.005, 2.0, 157.68);
    clicar(w, "cmdResumo");
    EXPECT_EQ(texto(w, "txtTotalFaturado"), "9.000,555");
    EXPECT_EQ(texto(w, "txtISSRetidoTerceiros"), "1.000,005");

    substituir(w, "txtnuProfissionais", "3");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "SOALTERACAO");
    EXPECT_EQ(coluna("Declaracao", "vlTotalFaturado").toDouble(), 9000.555);
    EXPECT_EQ(coluna("Declaracao", "vlReceitaSujeitoRetencao").toDouble(), 1000.005);

    substituir(w, "txtTotalFaturado", "9000,556");
    msgs.expectContains("O valor \"9000,556\" do campo Total Faturado tem mais de 2 casas decimais.");
    clicar(w, "cmdConfirmar");
    EXPECT_EQ(w->ContextoEdicao, "CONFIRMACAO");
    EXPECT_EQ(coluna("Declaracao", "vlTotalFaturado").toDouble(), 9000.555);
}

}  // namespace
}  // namespace kvo
