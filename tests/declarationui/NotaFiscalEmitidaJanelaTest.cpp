// The issued-documents window of a declared service, opened from the real
// editor inside the real main window: the layout by kind, the row writer
// (duplicates over the declaration, a failed store, the follow-up dialogs),
// the movement tab under Simples Nacional and a new movement, the amounts
// typed into the movement's boxes entered as the user does, and closing.

#include "core/rules/SituacaoNota.h"
#include "core/ui/IconesBarra.h"
#include "app/mdiKvoContribuinte.h"
#include "declaration/AberturaDeclaracao.h"
#include "declaration/LinhasDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "declarationui/FaixaExtraviada.h"
#include "declarationui/MovimentoNoTotalDoMes.h"
#include "platform/ui/VisaoGrade.h"
#include "support/DriverGrade.h"
#include "support/JanelaTeste.h"
#include "support/LinhaNovaGrade.h"
#include "support/PrincipalTeste.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QPushButton>

namespace kvo {
namespace {

using namespace kvo::test;

class TotaisJanela : public RecalculoTotais {
public:
    void declaracao(const ChaveDeclaracao&, const QString& tipo) override {
        chamadas << "D " + tipo;
        if (falhar) throw DbError(3051, QStringLiteral("falha injetada"));
    }
    void servico(const ChaveServicoDeclarado& c, const QString&) override {
        chamadas << QStringLiteral("S %1").arg(c.sqServico);
    }
    QStringList chamadas;
    bool falhar = false;
};

class DialogosJanela : public DialogosNotaServico {
public:
    void notaExtraviadaCancelada(frmNotaFiscalEmitida&, const QString& s, bool i, qint64 sq) override {
        chamadas << QStringLiteral("cancelada %1 %2 %3").arg(s).arg(i).arg(sq > 0);
    }
    void dadosCupom(frmNotaFiscalEmitida&, const QString& s, bool i, qint64 sq) override {
        chamadas << QStringLiteral("cupom %1 %2 %3").arg(s).arg(i).arg(sq > 0);
    }
    QStringList chamadas;
};

const QVariantMap kCliente{{"nuCNPJCPFBaseCliente", 11444777}, {"nuCNPJCPFFilialCliente", 1},
                           {"nuCNPJCPFDigitoCliente", 61}};

class NotaFiscalEmitidaJanelaTest : public PrincipalTest {
protected:
    void TearDown() override {
        if (j) j->CancelarOperacao();
        if (w) w->ContextoEdicao = "INICIAL";
        PrincipalTest::TearDown();
    }
    // A construction declaration of 03/2010 with one service of this kind
    // (rate 5 unless told), its window opened by the editor's button.
    void abrir(const QString& tipo, QVariantMap declaracao = {}, double aliquota = 5) {
        inserirContribuinte(db(), "CC");
        chave = inserirDeclaracaoEditor(db(), 3, 2010, "CC", declaracao);
        inserirLinha(db(), "AtividadeEconomicaContribuinte", kColunasContribuinte, chaveDe(kContribuinteEditor),
                     {{"cdAtividade", 6201501}});
        QVariantMap s{{"stTipoServico", tipo}, {"dsServico", "Obra " + tipo}, {"stTipoDeducaoMaterial", "N"},
                      {"pcAliquotaISS", aliquota}};
        if (tipo == "CS" || tipo == "CO") s.insert(kCliente);
        sq = inserirServico(db(), s, {chave}, {{"pcAliquotaISS", aliquota}});
        w = frmDecDeclaracao::carregar();
        w->definirRecalculoTotais(&totais);
        const ChaveContribuinte& k = kContribuinteEditor;
        w->Exibir(3, 2010, k.nuCNPJCPFBase, k.nuCNPJCPFFilial, k.nuCNPJCPFDigito, k.nuINMBase, k.nuINMFilial);
        clicar(w, "cmdDadosFiscais");
        clicar(w, "cmdServico");
        clicar(w, "cmdNFEmitida");
        j = frmNotaFiscalEmitida::aberta();
        ASSERT_TRUE(j);
        j->definirDialogos(&dialogos);
        grade = j->gradeNotas();
        tester = std::make_unique<QAbstractItemModelTester>(grade);
        totais.chamadas.clear();
    }
    int notas() { return db().scalar("SELECT count(*) FROM NotaFiscalEmitida").toInt(); }
    bool mostrado(const char* nome) { return controle<QWidget>(j, nome)->isVisibleTo(j); }

    QPointer<frmDecDeclaracao> w;
    QPointer<frmNotaFiscalEmitida> j;
    TotaisJanela totais;
    DialogosJanela dialogos;
    GradeDesvinculada* grade = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    ChaveDeclaracao chave;
    qint64 sq = 0;
};

TEST_F(NotaFiscalEmitidaJanelaTest, AbasCabecalhoEColunasPeloTipo) {
    struct Caso {
        const char* tipo;
        bool outrasAbas, cliente, aliquota, colunaAliquota, colunaISS, colunaTomador;
    } casos[] = {
        {"CS", false, true, true, false, true, false},
        {"IN", false, false, true, false, true, true},
        {"OC", true, false, false, true, false, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tipo);
        abrir(k.tipo);
        EXPECT_EQ(j->windowTitle(), "Relação de Notas Fiscais Emitidas");
        // The program's icon, not the toolkit's, on its frame in the main window.
        auto* moldura = qobject_cast<QMdiSubWindow*>(j->parentWidget());
        ASSERT_NE(moldura, nullptr);
        EXPECT_FALSE(moldura->windowIcon().isNull());
        EXPECT_EQ(moldura->windowIcon().pixmap(16).toImage(), icones::programa().pixmap(16).toImage());
        EXPECT_EQ(controle<QLabel>(j, "lblCompetencia")->text(), "03/2010");
        EXPECT_EQ(controle<QLabel>(j, "lblNomeRazaoSocial")->text(), "Empresa Teste");
        EXPECT_TRUE(ligado(j, "cmdNotasEmitidas"));
        EXPECT_EQ(ligado(j, "cmdCupomFiscal"), k.outrasAbas);
        EXPECT_EQ(ligado(j, "cmdMovimentoEconomico"), k.outrasAbas);
        EXPECT_EQ(mostrado("txtnuCNPJCPF"), k.cliente);
        EXPECT_EQ(mostrado("txtAliquotaServico"), k.aliquota);
        if (k.cliente) EXPECT_EQ(texto(j, "txtnuCNPJCPF"), "11.444.777/0001-61");
        if (k.aliquota) EXPECT_EQ(texto(j, "txtAliquotaServico"), "5,0");
        EXPECT_EQ(!grade->coluna(8).oculta, k.colunaAliquota);
        EXPECT_EQ(grade->coluna(8).travada, !k.colunaAliquota);
        EXPECT_EQ(!grade->coluna(9).oculta, k.colunaISS);
        EXPECT_EQ(grade->coluna(9).titulo, k.colunaISS ? "Valor ISS Retido" : "Valor ISS ");
        EXPECT_EQ(!grade->coluna(11).oculta, k.colunaTomador);
        EXPECT_EQ(controle<QPushButton>(j, "cmdNotasEmitidas")->text(), "NOTAS EMITIDAS");
        EXPECT_EQ(j->ContextoEdicao(), "NEXCLUSAO");
        delete principal.data();
        db().execute("DELETE FROM DeclaracaoServicoPrestado");
        db().execute("DELETE FROM ServicoPrestado");
        db().execute("DELETE FROM AtividadeEconomicaContribuinte");
        db().execute("DELETE FROM Declaracao");
        db().execute("DELETE FROM Contribuinte");
        principal = new mdiKvoContribuinte;
        principal->show();
    }
}

// Columns 1..11 of the window's grid; empty texts leave their cells alone.
QStringList linha(const QString& sit, const QString& numero, const QString& tomador = "") {
    return {sit, "15/03/2010", "a", "", numero, "1", "1000,00", "", "", "6201501", tomador};
}

// The situation column offers the window's list: the same codes as the
// editor's but fewer, "Simples Nacional" before the last, and captions of
// its own.
TEST_F(NotaFiscalEmitidaJanelaTest, SituacoesComAsLegendasDaJanela) {
    abrir("OC");
    const QVector<ItemValor>& itens = grade->coluna(1).valores;
    ASSERT_EQ(itens.size(), qsizetype(std::size(SituacaoNota::kListaJanela)));
    for (int i = 0; i < itens.size(); ++i) {
        EXPECT_EQ(itens[i].valor.toString(), QString(SituacaoNota::kListaJanela[i].codigo)) << i;
        EXPECT_EQ(itens[i].texto, QString::fromUtf8(SituacaoNota::kListaJanela[i].legenda)) << i;
    }
    EXPECT_EQ(grade->textoValor(1, "M"), "Inf. Movimento Econômico");
    EXPECT_EQ(grade->textoValor(1, "T"), "Retido Inf. Mov. Econômico");
    EXPECT_EQ(itens[itens.size() - 2].texto, "Simples Nacional");
    for (const char* ausente : {"F", "U", "N"})
        EXPECT_EQ(grade->textoValor(1, ausente), ausente) << "not offered";
}

TEST_F(NotaFiscalEmitidaJanelaTest, GravaComOsPadroesERecusaDuplicataDeOutroServico) {
    abrir("CS");
    DriverGrade d(*grade);
    // An invoice of another service of the declaration, equal in every compared column.
    const qint64 outro = inserirServico(db(), {{"stTipoServico", "CS"}}, {chave});
    inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqServico", outro}, {"stSituacaoNotaFiscal", "P"}, {"dtEmissaoNFiscalEmit", "2010-03-15"},
                  {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", 41}, {"cdTipoDocumento", 1},
                  {"vlServicoNFiscalEmit", 1000}, {"pcAliquotaISS", 5}, {"vlISSNFiscalEmit", 50},
                  {"cdAtividade", 6201501}, {"nuCNPJCPFBaseTomador", 11444777}, {"nuCNPJCPFFilialTomador", 1},
                  {"nuCNPJCPFDigitoTomador", 61}});

    clicar(j, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(linha("P", "41"), 1));
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_EQ(grade->texto(grade->linhaNova(), 11), "11.444.777/0001-61") << "the service's client, written for the user";
    msgs.expect("Impossível Inserir. Documento Duplicado.");
    clicar(j, "cmdConfirmar");
    EXPECT_TRUE(grade->edicaoNova());
    EXPECT_EQ(notas(), 1);

    ASSERT_TRUE(d.digitar(grade->linhaNova(), 5, "42"));
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    EXPECT_EQ(j->quantidadeNotas(), 1) << "the window lists its service's invoices only";
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida WHERE sqServico = ?", {sq});
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.text("cdSerieNFiscalEmit"), "A");
    EXPECT_DOUBLE_EQ(r.number("pcAliquotaISS"), 5);
    EXPECT_DOUBLE_EQ(r.number("vlISSNFiscalEmit"), 50);
    EXPECT_EQ(r.integer("nuCNPJCPFBaseTomador"), 11444777);
    EXPECT_EQ(totais.chamadas, (QStringList{"D CC", QStringLiteral("S %1").arg(sq)}));
    EXPECT_TRUE(dialogos.chamadas.isEmpty());

    // Stored unchanged: it matches only itself.
    ASSERT_TRUE(d.digitar(0, 7, "1000,00"));
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    // Changed into the other service's invoice: refused as a change.
    ASSERT_TRUE(d.digitar(0, 5, "41"));
    msgs.expect("Impossível Alterar. Documento Duplicado.");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    clicar(j, "cmdCancelar");
    EXPECT_EQ(d.texto(0, 5), "42");
}

TEST_F(NotaFiscalEmitidaJanelaTest, FalhaNosTotaisNaoDeixaLinhaEConfirmarDeNovoGrava) {
    abrir("IN");
    DriverGrade d(*grade);
    clicar(j, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(linha("P", "41", "11.444.777/0001-61"), 1));
    totais.falhar = true;
    msgs.expectContains("3051");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(notas(), 0);
    EXPECT_TRUE(grade->edicaoNova());
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_EQ(d.texto(grade->linhaNova(), 5), "41");

    totais.falhar = false;
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(notas(), 1);
    EXPECT_FALSE(grade->emEdicao());
    EXPECT_EQ(j->quantidadeNotas(), 1);
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
}

TEST_F(NotaFiscalEmitidaJanelaTest, DialogosSoAoInserir) {
    abrir("OC");
    DriverGrade d(*grade);
    struct Caso {
        const char* sit;
        const char* numero;
        const char* mensagem;
        const char* dialogo;
    } casos[] = {
        {"C", "41", "Informe a Nota Substituta, se houver, e o Motivo do Cancelamento.", "cancelada C 1 1"},
        {"A", "42", "Informe os dados do Cupom Emitido  referente ao documento cadastrado.", "cupom A 1 1"},
        {"D", "43", "Informe os dados do Cupom Emitido  referente ao documento cadastrado.", "cupom D 1 1"},
        {"P", "44", nullptr, nullptr},
    };
    for (const Caso& k : casos) {
        dialogos.chamadas.clear();
        clicar(j, "cmdInserir");
        QStringList l = linha(k.sit, k.numero, "11.444.777/0001-61");
        l[7] = "5";
        ASSERT_TRUE(d.digitarLinhaNova(l, 1)) << k.sit;
        if (k.mensagem) msgs.expect(QString::fromUtf8(k.mensagem));
        clicar(j, "cmdConfirmar");
        EXPECT_EQ(dialogos.chamadas, k.dialogo ? QStringList{k.dialogo} : QStringList{}) << k.sit;
    }
    EXPECT_EQ(notas(), 4);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 44").toDouble(), 5);
    // A change opens nothing, whatever its situation.
    dialogos.chamadas.clear();
    ASSERT_TRUE(d.digitar(3, 7, "2.000,00"));
    clicar(j, "cmdConfirmar");
    EXPECT_TRUE(dialogos.chamadas.isEmpty());
    EXPECT_EQ(db().scalar("SELECT vlServicoNFiscalEmit FROM NotaFiscalEmitida WHERE nuNotaFiscalEmit = 44").toDouble(), 2000);
}

TEST_F(NotaFiscalEmitidaJanelaTest, MovimentoSimplesComAliquotaAbreEmZeroEConfirmaZero) {
    abrir("OC", {{"flOpcaoSimplesNacional", "S"}});
    ASSERT_TRUE(controle<QRadioButton>(w, "optSimples_1")->isChecked());
    inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqMovimentoEconomico", 1}, {"vlMesAtual", 1000}, {"vlReceitaSujeitoRetencao", 0},
                  {"vlReceitaTributavel", 1000}, {"pcAliquotaISS", 3}});
    clicar(j, "cmdMovimentoEconomico");
    EXPECT_EQ(controle<QComboBox>(j, "cmbAliquota")->currentText(), "0,0");
    EXPECT_FALSE(ligado(j, "cmbAliquota"));
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_EQ(texto(j, "txtReceita"), "1.000,00");
    msgs.expect("Confirme/Cancele a operação.");
    clicar(j, "cmdNotasEmitidas");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "SOALTERACAO");
    Recordset r = db().query("SELECT * FROM MovimentoEconomico");
    EXPECT_DOUBLE_EQ(r.number("pcAliquotaISS"), 0);
    EXPECT_DOUBLE_EQ(r.number("vlReceitaTributavel"), 1000);
    EXPECT_TRUE(totais.chamadas.contains("D CC"));
}

TEST_F(NotaFiscalEmitidaJanelaTest, NovoMovimentoComSequenciaUmEOServico) {
    abrir("OC");
    clicar(j, "cmdMovimentoEconomico");
    EXPECT_EQ(j->ContextoEdicao(), "NEXCLUSAO");
    EXPECT_TRUE(mostrado("cmdAlterar"));
    clicar(j, "cmdInserir");
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_TRUE(ligado(j, "fraMovimentoEconomico"));
    // A third decimal is refused, never rounded away: the box keeps it.
    msgs.expectContains("O valor \"1234,567\" do campo Receita Total tem mais de 2 casas decimais.");
    substituir(j, "txtReceita", "1234,567");
    desfocar(j, "txtReceita");
    EXPECT_EQ(texto(j, "txtReceita"), "1234,567");
    substituir(j, "txtReceita", "1234,57");
    desfocar(j, "txtReceita");
    EXPECT_EQ(texto(j, "txtReceita"), "1.234,57");
    escolher(j, "cmbAliquota", "5,0");
    // The rate picked: the ISS shows before any box is left.
    EXPECT_EQ(controle<QLabel>(j, "lblTotalISSMovimentoEconomico")->text(), "61,73");
    msgs.expect("Campo Receita Sujeita a Retenção é de preenchimento obrigatório.");
    substituir(j, "txtReceitaSujeitaRetencao", "1,2,3");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    controle<QLineEdit>(j, "txtReceitaSujeitaRetencao")->clear();
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "SOALTERACAO");
    Recordset r = db().query("SELECT * FROM MovimentoEconomico");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.integer("sqMovimentoEconomico"), 1);
    EXPECT_EQ(r.integer("sqServico"), sq);
    EXPECT_DOUBLE_EQ(r.number("pcAliquotaISS"), 5);
    EXPECT_EQ(texto(j, "txtReceitaISSProprio"), "1.234,57");
    EXPECT_EQ(controle<QLabel>(j, "lblTotalISSMovimentoEconomico")->text(), "61,73");
    EXPECT_FALSE(ligado(j, "fraMovimentoEconomico"));
}

// Ten invoices of the service of the largest amount fill the month's
// invoiced total to 9.999.999.999.999,90: a movement whose revenue would take
// it past what the files carry is refused on Confirmar, naming the movement,
// and nothing of it stays; one that keeps it within them is stored.
TEST_F(NotaFiscalEmitidaJanelaTest, MovimentoQueLevariaOTotalDoMesAlemDosArquivosEhRecusado) {
    abrir("OC");
    inserirNotasAteOTotalDoMes(db(), 6201501, sq);
    j->definirRecalculoTotais(&recalculoPadrao());
    recalculoPadrao().declaracao(chave, "CC");
    const auto faturado = [&] { return db().scalar("SELECT vlTotalFaturado FROM Declaracao").toDouble(); };
    ASSERT_EQ(faturado(), 9999999999999.9);
    clicar(j, "cmdMovimentoEconomico");
    clicar(j, "cmdInserir");
    escolher(j, "cmbAliquota", "5,0");
    for (const ReceitaNoTotalDoMes& c :
         receitasNoTotalDoMes(QStringLiteral("o movimento econômico com Receita Total"))) {
        SCOPED_TRACE(c.receita.toStdString());
        substituir(j, "txtReceita", c.receita);
        desfocar(j, "txtReceita");
        if (!c.recusa.isEmpty()) msgs.expectContains(c.recusa);
        clicar(j, "cmdConfirmar");
        EXPECT_EQ(db().scalar("SELECT count(*) FROM MovimentoEconomico").toInt(), c.recusa.isEmpty() ? 1 : 0);
        EXPECT_EQ(j->ContextoEdicao(), c.recusa.isEmpty() ? "SOALTERACAO" : "CONFIRMACAO");
        EXPECT_EQ(faturado(), c.faturado);
    }
}

TEST_F(NotaFiscalEmitidaJanelaTest, EditorFechaAJanelaAntesERecusaComEdicaoPendente) {
    abrir("CS");
    DriverGrade d(*grade);
    // The editor's button refuses while the editor itself is editing.
    controle<QLineEdit>(w, "tsvDescServico")->setText("x");
    w->MarcarAlteracao();
    msgs.expect("Confirme ou Cancele a operação.");
    clicar(w, "cmdNFEmitida");
    w->CancelarOperacao();

    clicar(j, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(linha("P", "41"), 1));
    // The window with the pending edit, behind the editor, comes to the
    // front as it refuses, so that the user sees which window it means.
    QMdiArea* area = principal->areaMdi();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    msgs.expect("Confirme ou Cancele a Operação.");
    w->Fechar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(j);
    EXPECT_TRUE(w);
    EXPECT_EQ(area->activeSubWindow(), j->parentWidget());
    clicar(j, "cmdCancelar");
    EXPECT_EQ(j->ContextoEdicao(), "NEXCLUSAO");
    w->Fechar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(j);
    EXPECT_FALSE(w);
}


TEST_F(NotaFiscalEmitidaJanelaTest, CuponsComRegrasDaJanelaTaxaDoServicoEEstimativa) {
    abrir("OC");
    // A coupon of the declaration without a service is listed too.
    inserirLinha(db(), "CupomEmitido", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"nuMaquina", 1}, {"nuContadorZ", 1}, {"dtReducaoZ", "2010-03-01"}, {"flEstimativaCupomFiscal", "N"}});
    clicar(j, "cmdCupomFiscal");
    GradeDesvinculada& g = *j->gradeCupons();
    QAbstractItemModelTester testeCupons(&g);
    DriverGrade d(g);
    EXPECT_EQ(j->quantidadeCupons(), 1);
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    clicar(j, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova({"", "02/03/2010", "7", "100", "150", "1000,00"}, 0));
    EXPECT_DOUBLE_EQ(g.valor(g.linhaNova(), 6).toDouble(), 5) << "a new coupon starts with the service rate";
    msgs.expect("Campo Nº Máquina é de preenchimento obrigatório.");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    ASSERT_TRUE(d.digitar(g.linhaNova(), 0, "12"));
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    EXPECT_EQ(j->quantidadeCupons(), 2);
    Recordset r = db().query("SELECT * FROM CupomEmitido WHERE nuMaquina = 12");
    EXPECT_EQ(r.integer("sqServico"), sq);
    EXPECT_DOUBLE_EQ(r.number("pcAliquotaISS"), 5);
    EXPECT_EQ(d.texto(1, 7), "50,00");
    // The rate as the editor's coupon grid shows it.
    EXPECT_EQ(d.texto(1, 6), "5,0");

    // "Estimativa" marks every coupon of the declaration and the declaration.
    totais.chamadas.clear();
    controle<QCheckBox>(j, "chkEstimativa")->setChecked(true);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM CupomEmitido WHERE flEstimativaCupomFiscal = 'S'").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT flEstimativaCupomFiscal FROM Declaracao").toString(), "S");
    EXPECT_EQ(totais.chamadas, (QStringList{"D CC", QStringLiteral("S %1").arg(sq)}));
}

// The empty new-row line of both grids under the mouse and Tab: a clicked
// date cell keeps its column, from the line itself (no invoice yet) or from a
// stored coupon, and Tab walks along the line; only the keyboard, from a
// stored row, starts the new row at its first column.
// An invoice and a coupon of an "OC" service stored at 2,35 (no rate of the
// list) are saved again by a change of another cell with the rate kept; a
// rate typed is judged as typed.
TEST_F(NotaFiscalEmitidaJanelaTest, AliquotaGravadaForaDaListaFicaNumaGravacaoQueNaoAToca) {
    abrir("OC");
    inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqServico", sq}, {"stSituacaoNotaFiscal", "P"}, {"dtEmissaoNFiscalEmit", "2010-03-05"},
                  {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", 41}, {"cdTipoDocumento", 1},
                  {"vlServicoNFiscalEmit", 1000.0}, {"pcAliquotaISS", 2.35}, {"vlISSNFiscalEmit", 23.5},
                  {"cdAtividade", 6201501}, {"nuCNPJCPFBaseTomador", 11444777}, {"nuCNPJCPFFilialTomador", 1},
                  {"nuCNPJCPFDigitoTomador", 61}});
    inserirLinha(db(), "CupomEmitido", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqServico", sq}, {"nuMaquina", 1}, {"nuContadorZ", 7}, {"dtReducaoZ", "2010-03-01"},
                  {"nuInicial", 100}, {"nuFinal", 200}, {"vlBaseCalculoISSCupom", 1000.0}, {"pcAliquotaISS", 2.35},
                  {"flEstimativaCupomFiscal", "N"}});
    clicar(j, "cmdNotasEmitidas");
    {
        GradeDesvinculada& g = *j->gradeNotas();
        DriverGrade d(g);
        ASSERT_EQ(j->quantidadeNotas(), 1);
        ASSERT_TRUE(d.digitar(0, 5, "42"));
        clicar(j, "cmdConfirmar");
        EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
        EXPECT_EQ(db().scalar("SELECT nuNotaFiscalEmit FROM NotaFiscalEmitida").toInt(), 42);
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM NotaFiscalEmitida").toDouble(), 2.35);
        EXPECT_DOUBLE_EQ(db().scalar("SELECT vlISSNFiscalEmit FROM NotaFiscalEmitida").toDouble(), 23.5);
    }
    clicar(j, "cmdCupomFiscal");
    GradeDesvinculada& g = *j->gradeCupons();
    DriverGrade d(g);
    ASSERT_EQ(j->quantidadeCupons(), 1);
    ASSERT_TRUE(d.digitar(0, 5, "2000,00"));
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT vlBaseCalculoISSCupom FROM CupomEmitido").toDouble(), 2000);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM CupomEmitido").toDouble(), 2.35);
    ASSERT_TRUE(d.digitar(0, 6, "2,36"));
    msgs.expect("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM CupomEmitido").toDouble(), 2.35);
}

// The rate cell of the window's coupon grid reads what it is given by the
// rate's definition, whatever the grid's other columns take: "3.0" is the
// list's 3 %, "0.2" and "0.5" are 0,2 % and 0,5 % (no rate of the list, so
// refused), never 2 % or 5 %; a pasted " 5,0 " is 5 %.
TEST_F(NotaFiscalEmitidaJanelaTest, AliquotaDoCupomDigitadaPelaDefinicao) {
    const QString lista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    const struct {
        const char* entrada;
        bool colar;
        const char* naCelula;  // as typed (an item pasted shows as the list shows it)
        double gravada;        // 0: refused
    } casos[] = {
        {"3.0", false, "3.0", 3.0}, {"0.2", false, "0.2", 0}, {"0.5", false, "0.5", 0},
        {"2,35", false, "2,35", 0}, {" 5,0 ", true, nullptr, 5.0},
    };
    abrir("OC");
    clicar(j, "cmdCupomFiscal");
    GradeDesvinculada& g = *j->gradeCupons();
    VisaoGrade* visao = controle<VisaoGrade>(j, "tdbCupomFiscal");
    DriverGrade d(g);
    int maquina = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        clicar(j, "cmdInserir");
        ASSERT_TRUE(d.digitarLinhaNova({QString::number(++maquina), "02/03/2010", "7", "100", "150", "1000,00"}, 0));
        const int nova = g.linhaNova();
        if (c.colar) {
            ASSERT_TRUE(g.apontarCelula(nova, 6));
            visao->edit(g.index(nova, 6));
            auto* editor = qobject_cast<QComboBox*>(visao->indexWidget(g.index(nova, 6)));
            ASSERT_TRUE(editor);
            editor->lineEdit()->selectAll();
            QApplication::clipboard()->setText(QString::fromUtf8(c.entrada));
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            visao->concluirEdicaoCelula();
        } else {
            ASSERT_TRUE(d.digitarNoEditor(*visao, nova, 6, QString::fromUtf8(c.entrada)));
        }
        if (c.naCelula) EXPECT_EQ(d.texto(nova, 6), QString::fromUtf8(c.naCelula));
        if (c.gravada == 0) msgs.expect(lista);
        clicar(j, "cmdConfirmar");
        if (c.gravada == 0) {
            EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
            EXPECT_EQ(db().scalar("SELECT count(*) FROM CupomEmitido WHERE nuMaquina = ?", {maquina}).toInt(), 0);
            clicar(j, "cmdCancelar");
            continue;
        }
        EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM CupomEmitido WHERE nuMaquina = ?", {maquina}).toDouble(),
                         c.gravada);
    }
}

// The movement of a service stored at 2,345 % by an earlier version: its
// rate list takes the rate typed again with two decimals (2,35 or 2,34), as
// the other movement lists do, and stores it; another rate typed must be
// one of the list.
TEST_F(NotaFiscalEmitidaJanelaTest, MovimentoDeAliquotaDeTresCasasTomaARedigitacao) {
    const QString lista = QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
    const struct {
        const char* digitada;
        double gravada;  // 0: refused
    } casos[] = {{"2,5", 0}, {"2,36", 0}, {"2,35", 2.35}, {"2.34", 2.34}, {"3", 3.0}};
    abrir("OC");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitada);
        db().execute("DELETE FROM MovimentoEconomico");
        inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                     chaveDe(kContribuinteEditor) + Params{2010, 3},
                     {{"sqMovimentoEconomico", 1}, {"sqServico", sq}, {"vlMesAtual", 1000},
                      {"vlReceitaSujeitoRetencao", 0}, {"vlReceitaTributavel", 1000}, {"pcAliquotaISS", 2.345}});
        clicar(j, "cmdNotasEmitidas");
        clicar(j, "cmdMovimentoEconomico");
        auto* aliquota = controle<QComboBox>(j, "cmbAliquota");
        EXPECT_EQ(aliquota->currentText(), "2,345");
        clicar(j, "cmdAlterar");
        aliquota->setFocus(Qt::TabFocusReason);
        aliquota->lineEdit()->selectAll();
        for (const QChar ch : QString::fromUtf8(c.digitada)) {
            // The keys reach the list, which hands them to its box.
            if (ch == QLatin1Char('.')) QTest::keyClick(aliquota, Qt::Key_Period, Qt::KeypadModifier);
            else QTest::keyClicks(aliquota, QString(ch));
        }
        // The keypad's "." types the comma.
        EXPECT_EQ(aliquota->currentText(), QString::fromUtf8(c.digitada).replace(QLatin1Char('.'), QLatin1Char(',')));
        if (c.gravada == 0) msgs.expect(lista);
        clicar(j, "cmdConfirmar");
        if (c.gravada == 0) {
            EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
            EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM MovimentoEconomico").toDouble(), 2.345);
            clicar(j, "cmdCancelar");
            continue;
        }
        EXPECT_EQ(j->ContextoEdicao(), "SOALTERACAO");
        EXPECT_DOUBLE_EQ(db().scalar("SELECT pcAliquotaISS FROM MovimentoEconomico").toDouble(), c.gravada);
    }
}

TEST_F(NotaFiscalEmitidaJanelaTest, CliqueETabNaLinhaNovaMantemACelula) {
    abrir("OC");
    inserirLinha(db(), "CupomEmitido", kColunasContribuinte + QStringList{"aaRef", "mmRef", "sqServico"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3, sq},
                 {{"nuMaquina", 1}, {"nuContadorZ", 1}, {"dtReducaoZ", "2010-03-01"}, {"flEstimativaCupomFiscal", "N"}});
    struct Caso {
        const char* botao;
        GradeDesvinculada* grade;
        int primeira;  // Situação; Nº Máquina
        int clicada;   // the date column
    } casos[] = {
        {"cmdNotasEmitidas", j->gradeNotas(), 1, 2},
        {"cmdCupomFiscal", j->gradeCupons(), 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        clicar(j, c.botao);
        ASSERT_NO_FATAL_FAILURE(conferirCliqueETabNaLinhaNova(*c.grade, c.clicada));
        EXPECT_EQ(j->ContextoEdicao(), "NEXCLUSAO");
    }
    // The stored coupon: the keyboard from it starts the new row at its first column.
    GradeDesvinculada& g = *j->gradeCupons();
    DriverGrade d(g);
    ASSERT_EQ(j->quantidadeCupons(), 1);
    ASSERT_TRUE(d.clicar(0, 1));
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    ASSERT_TRUE(d.irParaLinha(g.linhaNova()));
    EXPECT_EQ(g.colunaAtual(), 0);
    EXPECT_EQ(j->ContextoEdicao(), "NEXCLUSAO");
}

// The window's own dialogs: the cancelled-note dialog answers the window
// (its substitute note fills the next new row once), and a lost range is
// stored as invoices of the window's service and reloads its grid.
TEST_F(NotaFiscalEmitidaJanelaTest, NotasCanceladaEExtraviadaPeloDialogoReal) {
    abrir("CS");
    j->definirDialogos(nullptr);
    DriverGrade d(*grade);
    ScriptedDialogs reais;
    clicar(j, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(linha("C", "41"), 1));
    msgs.expect("Informe a Nota Substituta, se houver, e o Motivo do Cancelamento.");
    reais.onDialog([](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Notas Fiscais Canceladas");
        digitar(&dlg, "txtDtEmissao", "16032010");
        digitar(&dlg, "txtNotaSubstituta", "42");
        digitar(&dlg, "txtSerie", "A");
        escolher(&dlg, "cmbTipoDocumento", "Nota Fiscal de Prestação de Serviços");
        escolher(&dlg, "cmbJustificativa", "Erro de Preenchimento");
        clicar(&dlg, "cmdOK");
        return dlg.result();
    });
    clicar(j, "cmdConfirmar");
    ASSERT_EQ(notas(), 1);
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida");
    EXPECT_DOUBLE_EQ(r.number("nuNotaFiscalSubstituta"), 42);
    EXPECT_EQ(r.integer("sqServico"), sq);

    const int nova = grade->linhaNova();
    EXPECT_EQ(grade->linhaAtual(), nova);
    EXPECT_EQ(grade->colunaAtual(), 1);
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_EQ(d.texto(nova, 5), "42");
    EXPECT_EQ(d.texto(nova, 2), "16/03/2010");
    EXPECT_EQ(d.texto(nova, 3), "A");
    EXPECT_EQ(d.texto(nova, 6), "Nota Fiscal de Prestação de Serviços");
    EXPECT_FALSE(j->FstNotaSubstituta);
    EXPECT_EQ(j->FcdTipoDocumento, 0);
    EXPECT_EQ(j->FdtEmissao, "");
    clicar(j, "cmdCancelar");
    clicar(j, "cmdInserir");
    EXPECT_EQ(d.texto(grade->linhaNova(), 5), "") << "copied once only";
    clicar(j, "cmdCancelar");

    // A lost range from the situation cell of the new row.
    clicar(j, "cmdInserir");
    reais.onDialog([](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Notas Fiscais Extraviadas");
        preencherFaixaExtraviada(dlg);
        return dlg.result();
    });
    ASSERT_TRUE(d.digitar(grade->linhaNova(), 1, "E"));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM NotaFiscalEmitida WHERE stSituacaoNotaFiscal = 'E' AND sqServico = ?",
                          {sq}).toInt(), 3);
    EXPECT_EQ(j->quantidadeNotas(), 4);
    EXPECT_EQ(grade->totalLinhas(), 4);
    EXPECT_FALSE(grade->emEdicao()) << "the row on which E was chosen is dropped";
    EXPECT_EQ(grade->linhaAtual(), 3);
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(notas(), 4);
}

// What is typed into the movement's boxes is stored: entered by the focus
// Inserir gives, by Tab and by a click, the typed amount replaces the "0,00"
// or the stored amount the box showed.
TEST_F(NotaFiscalEmitidaJanelaTest, MovimentoGravaOValorDigitadoEmCadaEntrada) {
    abrir("OC");
    principal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    clicar(j, "cmdMovimentoEconomico");
    const struct {
        const char* botao;
        struct {
            const char* caixa;
            Entrada entrada;
            const char* teclas;
            const char* anterior;
        } digitacoes[2];
        double receita, sujeita;
    } fases[] = {
        {"cmdInserir",
         {{"txtReceita", Entrada::Programa, "2000", nullptr},
          {"txtReceitaSujeitaRetencao", Entrada::Tab, "500", "txtReceita"}},
         2000, 500},
        {"cmdAlterar",
         {{"txtReceita", Entrada::Clique, "3000", nullptr},
          {"txtReceitaSujeitaRetencao", Entrada::Clique, "700", nullptr}},
         3000, 700},
    };
    for (const auto& f : fases) {
        SCOPED_TRACE(f.botao);
        QTest::mouseClick(controle<QWidget>(j, f.botao), Qt::LeftButton);
        for (const auto& d : f.digitacoes) {
            SCOPED_TRACE(std::string(d.caixa) + " by " + nomeEntrada(d.entrada));
            const QString contexto = j->ContextoEdicao();
            entrar(j, d.caixa, d.entrada, d.anterior);
            if (HasFatalFailure()) return;
            EXPECT_EQ(j->ContextoEdicao(), contexto);
            digitarNoFoco(QString::fromLatin1(d.teclas));
            EXPECT_EQ(texto(j, d.caixa), QString::fromLatin1(d.teclas));
        }
        escolher(j, "cmbAliquota", "5,0");
        QTest::mouseClick(controle<QWidget>(j, "cmdConfirmar"), Qt::LeftButton);
        EXPECT_EQ(j->ContextoEdicao(), "SOALTERACAO");
        Recordset r = db().query("SELECT * FROM MovimentoEconomico");
        ASSERT_EQ(r.recordCount(), 1);
        EXPECT_DOUBLE_EQ(r.number("vlMesAtual"), f.receita);
        EXPECT_DOUBLE_EQ(r.number("vlReceitaSujeitoRetencao"), f.sujeita);
    }
}

// A service's rate, as stored, at the doors of its window: the header, each
// issued invoice (the hidden rate cell takes the service's own rate,
// whatever its kind allows) and the movement (shown, computed and kept by a
// save that changes only the revenue).
struct CasoAliquotaServico {
    const char* tipo;
    double aliquota;
    const char* mostrada;
};

class AliquotaDoServicoTest : public NotaFiscalEmitidaJanelaTest,
                              public testing::WithParamInterface<CasoAliquotaServico> {};

TEST_P(AliquotaDoServicoTest, NotaEmitidaTomaAAliquotaDoServico) {
    const CasoAliquotaServico& c = GetParam();
    abrir(c.tipo, {}, c.aliquota);
    EXPECT_EQ(texto(j, "txtAliquotaServico"), c.mostrada);
    DriverGrade d(*grade);
    clicar(j, "cmdInserir");
    ASSERT_TRUE(d.digitarLinhaNova(linha("P", "41"), 1));
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    ASSERT_EQ(notas(), 1);
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida");
    EXPECT_EQ(r.number("pcAliquotaISS"), c.aliquota);
}

TEST_P(AliquotaDoServicoTest, MovimentoMostraCalculaEMantemAAliquota) {
    const CasoAliquotaServico& c = GetParam();
    abrir("OC", {}, c.aliquota);
    inserirLinha(db(), "MovimentoEconomico", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqMovimentoEconomico", 1}, {"sqServico", sq}, {"vlMesAtual", 1000},
                  {"vlReceitaSujeitoRetencao", 0}, {"vlReceitaTributavel", 1000}, {"pcAliquotaISS", c.aliquota}});
    clicar(j, "cmdMovimentoEconomico");
    EXPECT_EQ(controle<QComboBox>(j, "cmbAliquota")->currentText(), c.mostrada);
    const auto centavos = [](double v) { return QString::number(v, 'f', 2).replace('.', ','); };
    EXPECT_EQ(controle<QLabel>(j, "lblTotalISSMovimentoEconomico")->text(), centavos(1000 * c.aliquota / 100));
    clicar(j, "cmdAlterar");
    substituir(j, "txtReceita", "2000");
    desfocar(j, "txtReceita");
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "SOALTERACAO");
    Recordset r = db().query("SELECT * FROM MovimentoEconomico");
    EXPECT_EQ(r.number("vlMesAtual"), 2000);
    EXPECT_EQ(r.number("pcAliquotaISS"), c.aliquota);
    EXPECT_EQ(controle<QComboBox>(j, "cmbAliquota")->currentText(), c.mostrada);
}

INSTANTIATE_TEST_SUITE_P(Aliquotas, AliquotaDoServicoTest,
                         testing::Values(CasoAliquotaServico{"CO", 8.0, "8,0"}, CasoAliquotaServico{"CO", 2.4, "2,4"},
                                         CasoAliquotaServico{"CO", 2.35, "2,35"},
                                         CasoAliquotaServico{"CO", 99.99, "99,99"},
                                         CasoAliquotaServico{"CO", 2.345, "2,345"},
                                         CasoAliquotaServico{"CS", 5.0, "5,0"}));

}  // namespace
}  // namespace kvo

namespace kvo {
namespace {

// The service's button brings its window, already open behind the editor,
// to the front, reloaded: never a hidden window reloaded out of sight.
TEST_F(NotaFiscalEmitidaJanelaTest, DadosFiscaisDoServicoTrazAJanelaAbertaParaAFrente) {
    abrir("CO");
    QMdiArea* area = principal->areaMdi();
    auto* subJanela = qobject_cast<QMdiSubWindow*>(j->parentWidget());
    auto* subEditor = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(subJanela && subEditor);
    EXPECT_EQ(area->activeSubWindow(), subJanela);
    area->setActiveSubWindow(subEditor);
    ASSERT_EQ(area->activeSubWindow(), subEditor);
    clicar(w, "cmdNFEmitida");
    EXPECT_EQ(frmNotaFiscalEmitida::aberta(), j.data());
    EXPECT_EQ(area->activeSubWindow(), subJanela);
}

}  // namespace
}  // namespace kvo

namespace kvo {
namespace {

// An own-ISS invoice's value corrected below the ISS it showed is taken: its
// ISS is the value times the service's rate again, never bounded as a
// withheld one is. A value of a third decimal is refused for that first,
// before any rule compares it with another cell.
TEST_F(NotaFiscalEmitidaJanelaTest, ValorDeISSProprioCorrigidoAbaixoDoISSMostrado) {
    abrir("CO");
    inserirLinha(db(), "NotaFiscalEmitida", kColunasContribuinte + QStringList{"aaRef", "mmRef"},
                 chaveDe(kContribuinteEditor) + Params{2010, 3},
                 {{"sqServico", sq}, {"stSituacaoNotaFiscal", "P"}, {"dtEmissaoNFiscalEmit", "2010-03-15"},
                  {"cdSerieNFiscalEmit", "A"}, {"nuNotaFiscalEmit", 41}, {"cdTipoDocumento", 1},
                  {"vlServicoNFiscalEmit", 100000}, {"pcAliquotaISS", 5}, {"vlISSNFiscalEmit", 5000},
                  {"cdAtividade", 6201501}, {"nuCNPJCPFBaseTomador", 11444777}, {"nuCNPJCPFFilialTomador", 1},
                  {"nuCNPJCPFDigitoTomador", 61}});
    clicar(w, "cmdNFEmitida");
    ASSERT_EQ(frmNotaFiscalEmitida::aberta(), j.data());
    DriverGrade d(*grade);
    ASSERT_EQ(j->quantidadeNotas(), 1);

    ASSERT_TRUE(d.digitar(0, 7, "1000,555"));
    msgs.expectContains(QStringLiteral("Valor Serviço"));
    clicar(j, "cmdConfirmar");
    msgs.verify();
    EXPECT_EQ(j->ContextoEdicao(), "CONFIRMACAO");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT vlServicoNFiscalEmit FROM NotaFiscalEmitida").toDouble(), 100000.0);

    ASSERT_TRUE(d.digitar(0, 7, "1000,00"));
    clicar(j, "cmdConfirmar");
    EXPECT_EQ(j->ContextoEdicao(), "INICIAL");
    Recordset r = db().query("SELECT * FROM NotaFiscalEmitida");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_DOUBLE_EQ(r.number("vlServicoNFiscalEmit"), 1000.0);
    EXPECT_DOUBLE_EQ(r.number("vlISSNFiscalEmit"), 50.0);
}

}  // namespace
}  // namespace kvo
