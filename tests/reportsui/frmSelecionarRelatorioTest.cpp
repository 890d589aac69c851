// The report selection dialog inside the real main window: opened once by
// the menu and the toolbar button, the offer of reports by the month's
// declaration, the option, check-box and sort handling, and Visualizar with
// what it hands to the report builders (and, once, to the real ones).

#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/Printers.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/ui/QtPrinterService.h"
#include "reports/FixtureRelatoriosListas.h"
#include "reports/ui/frmRelatorios.h"
#include "reports/ui/frmSelecionarRelatorio.h"
#include "support/JanelaTeste.h"
#include "support/ShellGravado.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace kvo;
using namespace kvo::test;

namespace {

const char* const kOpcoes[] = {"optRelatNotaFiscalUtilizada", "optRelatCupomFiscalUtilizado",
                               "optRelatDocFiscalRecebido",   "optRelatMovimentoEconomico",
                               "optRelatConsCCivil",          "optRelatConsPublicidade"};
const QList<const char*> kEmitidas = {"chkEmitidoSRetencao", "chkCanceladoExtraviado", "chkEmitidoCRetencao",
                                 "chkImuneIsento",      "chkEmitidoNIncidente",   "chkInfMovimentoEconomico",
                                 "chkEstimativa",       "chkRetInfMovimentoEconomico", "chkSimples"};
const QList<const char*> kRecebidas = {"chkRecebidoSRetencao", "chkRecibo", "chkRecebidoCRetencao"};
const QList<const char*> kCCivil = {"chkConsCCivilMaterial", "chkConsCCivilCupomFiscal", "chkConsCCivilSubEmpreitada",
                               "chkConsCCivilMovEconomico", "chkConsCCivilNEmitidas"};
const QList<const char*> kPublicidade = {"chkConsPublicidadeProducao", "chkConsPublicidadeNEmidas",
                                    "chkConsPublicidadeMovEconomico", "chkConsPublicidadeCupomFiscal"};

class frmSelecionarRelatorioTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Shell::definir(&shell);
        Servicos::definirDialogos(&dialogos);
        Servicos::definirImpressoras(&impressoras);
        // Listed by name: "ACME" first, then "ORVALHO".
        ctb.emplace(ContribuinteRelatorio{db()});
        ctb->cadastrar();
        ctb->declaracao("SG");
        acme.emplace(ContribuinteRelatorio{db()});
        acme->base = 55666777;
        acme->inm = 345678;
        acme->inmDigito = 12;
        acme->razao = "ACME CONSTRUÇÕES";
        acme->cadastrar();
        acme->declaracao("CC");
        principal = new mdiKvoContribuinte;
        principal->show();
    }
    void TearDown() override {
        delete principal.data();
        Servicos::definirImpressoras(nullptr);
        Servicos::definirDialogos(nullptr);
        Shell::definir(nullptr);
        DbTest::TearDown();
    }
    QAction* acao(const char* nome) { return principal->findChild<QAction*>(QString::fromLatin1(nome)); }
    frmSelecionarRelatorio* abrir() {
        acao("mnuRelatorios")->trigger();
        auto* j = qobject_cast<frmSelecionarRelatorio*>(formularioCarregado("frmSelecionarRelatorio"));
        EXPECT_NE(j, nullptr);
        if (j) j->definirEmissor([this](const PedidoRelatorio& p) { pedidos.push_back(p); });
        return j;
    }
    // Taxpayer 0 is ACME ("CC"), 1 ORVALHO ("SG").
    void escolherContribuinte(QWidget* j, int i) { controle<QComboBox>(j, "cmbContribuinte")->setCurrentIndex(i); }
    void escolherMes(QWidget* j, const QString& mes, const QString& ano) {
        escolher(j, "cmbAno", ano);
        escolher(j, "cmbMes", mes);
    }
    QCheckBox* chk(QWidget* j, const char* nome) { return controle<QCheckBox>(j, nome); }
    QRadioButton* opt(QWidget* j, const char* nome) { return controle<QRadioButton>(j, nome); }
    void marcar(QWidget* j, const char* nome, bool v = true) {
        if (chk(j, nome)->isChecked() != v) chk(j, nome)->click();
    }
    QStringList itens(QWidget* j, const char* nome) {
        QStringList t;
        auto* c = controle<QComboBox>(j, nome);
        for (int i = 0; i < c->count(); ++i) t << c->itemText(i);
        return t;
    }

    ShellGravado shell;
    ScriptedDialogs dialogos;
    FixedPrinters impressoras{1};
    std::optional<ContribuinteRelatorio> ctb, acme;
    QPointer<mdiKvoContribuinte> principal;
    std::vector<PedidoRelatorio> pedidos;
};

}  // namespace

TEST_F(frmSelecionarRelatorioTest, MenuAndButtonOpenOneWindowWithItsListsAndStartingState) {
    frmSelecionarRelatorio* j = abrir();
    ASSERT_NE(j, nullptr);
    principal->findChild<QToolButton*>("cmdImprimir")->click();
    EXPECT_EQ(principal->areaMdi()->subWindowList().size(), 1);
    EXPECT_EQ(j->windowTitle(), "Relatórios");
    EXPECT_FALSE(acao("mnuFerramentas")->isEnabled());
    QCoreApplication::processEvents();
    auto* moldura = qobject_cast<QMdiSubWindow*>(j->parentWidget());
    ASSERT_NE(moldura, nullptr);
    EXPECT_EQ(moldura->pos(), QPoint(0, 0));
    EXPECT_FALSE(moldura->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Fits the main window's work area at 1366x768.
    EXPECT_LE(moldura->frameGeometry().width(), 1366);
    EXPECT_LE(moldura->frameGeometry().height(), 768 - 120);

    EXPECT_EQ(itens(j, "cmbContribuinte"),
              (QStringList{"345.678/001-12   -   ACME CONSTRUÇÕES", "234.567/001-30   -   ORVALHO SERVIÇOS LTDA"}));
    EXPECT_EQ(itens(j, "cmbMes").join(","), "1,2,3,4,5,6,7,8,9,10,11,12");
    EXPECT_EQ(itens(j, "cmbAno").size(), 98);
    EXPECT_EQ(itens(j, "cmbAno").first(), "2002");
    EXPECT_EQ(itens(j, "cmbAno").last(), "2099");
    for (const char* c : {"cmbContribuinte", "cmbMes", "cmbAno"})
        EXPECT_EQ(controle<QComboBox>(j, c)->currentIndex(), -1) << c;
    for (const char* o : kOpcoes) {
        EXPECT_TRUE(ligado(j, o)) << o;
        EXPECT_FALSE(opt(j, o)->isChecked()) << o;
    }
    for (const auto* g : {&kEmitidas, &kRecebidas})
        for (const char* c : *g) EXPECT_FALSE(ligado(j, c)) << c;
    EXPECT_FALSE(ligado(j, "cmdVisImpressao"));
    EXPECT_FALSE(ligado(j, "cmbSecundaria"));
    EXPECT_EQ(controle<QPushButton>(j, "cmdVisImpressao")->toolTip(), "Apresenta o relatório para visualização");
    EXPECT_EQ(controle<QPushButton>(j, "cmdFechar")->toolTip(), "Fecha a tela de Relatórios");
    // The taxpayer list comes first in the tab order.
    auto proximo = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    QWidget* w = controle<QWidget>(j, "cmbContribuinte");
    QStringList ordem;
    for (int i = 0; i < 6; ++i, w = proximo(w)) ordem << w->objectName();
    EXPECT_EQ(ordem.join(","), "cmbContribuinte,cmbMes,cmbAno,optRelatNotaFiscalUtilizada,chkEmitidoSRetencao,"
                               "chkCanceladoExtraviado");

    clicar(j, "cmdAjuda");
    ASSERT_EQ(shell.enderecos.size(), 1);
    EXPECT_TRUE(shell.enderecos[0].toString().endsWith("#topico-37"));

    clicar(j, "cmdFechar");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FormularioCarregado("frmSelecionarRelatorio"));
    EXPECT_TRUE(acao("mnuFerramentas")->isEnabled());
}

TEST_F(frmSelecionarRelatorioTest, ReportsOfferedByTheDeclarationsServiceType) {
    ctb->declaracao("PP", 5);
    frmSelecionarRelatorio* j = abrir();
    ASSERT_NE(j, nullptr);
    // The month before the taxpayer and year: no lookup, options off.
    escolher(j, "cmbMes", "4");
    for (const char* o : kOpcoes) EXPECT_FALSE(ligado(j, o)) << o;
    escolherContribuinte(j, 1);
    for (const char* o : kOpcoes) EXPECT_FALSE(ligado(j, o)) << o;

    struct Caso {
        const char* nome;
        int contribuinte;
        QString mes;
        const char* selecionada;
        QStringList ligadas;
        const QList<const char*>* checksLigados;
    };
    const Caso casos[] = {
        {"SG", 1, "4", "optRelatNotaFiscalUtilizada",
         {"optRelatNotaFiscalUtilizada", "optRelatCupomFiscalUtilizado", "optRelatDocFiscalRecebido",
          "optRelatMovimentoEconomico"},
         &kEmitidas},
        {"CC", 0, "4", "optRelatDocFiscalRecebido", {"optRelatDocFiscalRecebido", "optRelatConsCCivil"}, &kRecebidas},
        {"PP", 1, "5", "optRelatDocFiscalRecebido", {"optRelatDocFiscalRecebido", "optRelatConsPublicidade"},
         &kRecebidas},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escolherContribuinte(j, c.contribuinte);
        escolherMes(j, c.mes, "2012");
        for (const char* o : kOpcoes) {
            EXPECT_EQ(ligado(j, o), c.ligadas.contains(o)) << o;
            EXPECT_EQ(opt(j, o)->isChecked(), QString(o) == c.selecionada) << o;
        }
        for (const char* ch : *c.checksLigados) {
            EXPECT_TRUE(ligado(j, ch)) << ch;
            EXPECT_FALSE(chk(j, ch)->isChecked()) << ch;
        }
        EXPECT_FALSE(ligado(j, "cmdVisImpressao"));
    }

    // No declaration that month: the notice, the options stay as they were;
    // the taxpayer handler then turns Visualizar on for a consolidated option.
    clicar(j, "optRelatConsPublicidade");
    EXPECT_FALSE(ligado(j, "cmdVisImpressao"));
    msgs.expect("Não existe declaração na competência selecionada, para o contribuinte selecionado.");
    escolher(j, "cmbMes", "6");
    EXPECT_EQ(msgs.last().icone, Icone::Informacao);
    EXPECT_TRUE(opt(j, "optRelatConsPublicidade")->isChecked());
    EXPECT_TRUE(ligado(j, "optRelatConsPublicidade"));
    msgs.expect("Não existe declaração na competência selecionada, para o contribuinte selecionado.");
    escolherContribuinte(j, 0);
    EXPECT_TRUE(ligado(j, "cmdVisImpressao"));
}

TEST_F(frmSelecionarRelatorioTest, EachOptionSetsItsChecksOrderingAndVisualizar) {
    frmSelecionarRelatorio* j = abrir();
    ASSERT_NE(j, nullptr);
    escolherContribuinte(j, 1);
    escolherMes(j, "4", "2012");
    // Every option enabled, to click each.
    for (const char* o : kOpcoes) opt(j, o)->setEnabled(true);
    struct Caso {
        const char* opcao;
        bool ordenacao;
        QList<const char*> grupo;
        bool visualizar;
    };
    const Caso casos[] = {
        {"optRelatCupomFiscalUtilizado", true, {}, true},
        {"optRelatMovimentoEconomico", false, {}, true},
        {"optRelatConsCCivil", false, kCCivil, false},
        {"optRelatConsPublicidade", false, kPublicidade, false},
        {"optRelatDocFiscalRecebido", true, kRecebidas, false},
        {"optRelatNotaFiscalUtilizada", true, kEmitidas, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcao);
        // Something ticked before: another option turns it off and unticks it.
        marcar(j, "chkSimples", false);
        clicar(j, c.opcao);
        EXPECT_EQ(ligado(j, "cmbPrimaria"), c.ordenacao);
        EXPECT_FALSE(ligado(j, "cmbSecundaria"));
        EXPECT_EQ(ligado(j, "cmdVisImpressao"), c.visualizar);
        QStringList ligados;
        for (const auto* g : {&kEmitidas, &kRecebidas, &kCCivil, &kPublicidade})
            for (const char* ch : *g)
                if (ligado(j, ch)) ligados << ch;
        QStringList esperado;
        for (const char* ch : c.grupo) esperado << ch;
        EXPECT_EQ(ligados, esperado);
        for (const char* ch : c.grupo) EXPECT_FALSE(chk(j, ch)->isChecked()) << ch;
        // A tick of the group turns Visualizar on.
        if (!c.grupo.isEmpty()) {
            marcar(j, c.grupo.last());
            EXPECT_TRUE(ligado(j, "cmdVisImpressao"));
            marcar(j, c.grupo.last(), false);
            EXPECT_FALSE(ligado(j, "cmdVisImpressao"));
        }
    }
    // Issued notes keep their ticks when selected again; any of the nine counts.
    marcar(j, "chkSimples");
    marcar(j, "chkInfMovimentoEconomico");
    marcar(j, "chkInfMovimentoEconomico", false);
    EXPECT_TRUE(ligado(j, "cmdVisImpressao"));

    // "Apenas Recibos" never stands with a withholding box.
    clicar(j, "optRelatDocFiscalRecebido");
    EXPECT_FALSE(chk(j, "chkSimples")->isChecked());
    marcar(j, "chkRecebidoCRetencao");
    marcar(j, "chkRecibo");
    EXPECT_FALSE(chk(j, "chkRecebidoCRetencao")->isChecked());
    EXPECT_TRUE(ligado(j, "cmdVisImpressao"));
    marcar(j, "chkRecebidoSRetencao");
    EXPECT_FALSE(chk(j, "chkRecibo")->isChecked());
    EXPECT_TRUE(ligado(j, "cmdVisImpressao"));
}

TEST_F(frmSelecionarRelatorioTest, SortCombosAndWhatVisualizarHandsToTheBuilders) {
    frmSelecionarRelatorio* j = abrir();
    ASSERT_NE(j, nullptr);
    escolherContribuinte(j, 1);
    escolherMes(j, "4", "2012");
    EXPECT_EQ(itens(j, "cmbPrimaria"),
              (QStringList{"Data de Emissão", "Tipo do Documento", "Série", "Número", "Valor da Nota", "Situação",
                           "Alíquota", "CNPJ do Tomador"}));
    escolher(j, "cmbPrimaria", "Situação");
    EXPECT_TRUE(ligado(j, "cmbSecundaria"));
    EXPECT_EQ(itens(j, "cmbSecundaria"), (QStringList{"Data de Emissão", "Tipo do Documento", "Série", "Número",
                                                      "Valor da Nota", "Alíquota", "CNPJ do Tomador"}));
    escolher(j, "cmbSecundaria", "CNPJ do Tomador");
    escolher(j, "cmbPrimaria", "Número");
    EXPECT_EQ(controle<QComboBox>(j, "cmbSecundaria")->currentIndex(), -1);  // a new primary empties the choice
    escolher(j, "cmbSecundaria", "CNPJ do Tomador");

    marcar(j, "chkCanceladoExtraviado");
    marcar(j, "chkSimples");
    clicar(j, "cmdVisImpressao");
    ASSERT_EQ(pedidos.size(), 1u);
    const PedidoRelatorio& p = pedidos.back();
    EXPECT_EQ(p.relatorio, RelatorioSelecionado::NotaFiscalUtilizada);
    // sem, com, fixa, estimativa, cancelado, imune, mov., ret. mov., simples
    EXPECT_EQ(p.marcas, (QList<bool>{false, false, false, false, true, false, false, false, true}));
    EXPECT_EQ(p.ordPrimaria, "nuNotaFiscalEmit");
    EXPECT_EQ(p.ordSecundaria, "nuCNPJCPFBaseTomador,nuCNPJCPFFilialTomador,nuCNPJCPFDigitoTomador");
    EXPECT_EQ(p.filtro.mmRef, 4);
    EXPECT_EQ(p.filtro.aaRef, 2012);
    EXPECT_EQ(p.filtro.nuINMBase, ContribuinteRelatorio::kINMBase);
    EXPECT_EQ(p.filtro.nuINMDigito, ContribuinteRelatorio::kINMDigito);
    EXPECT_EQ(p.filtro.nuCNPJBase, ContribuinteRelatorio::kCNPJBase);
    EXPECT_EQ(p.filtro.nuCNPJDigito, ContribuinteRelatorio::kCNPJDigito);

    // Coupons reload the primary list and drop the earlier choice.
    clicar(j, "optRelatCupomFiscalUtilizado");
    EXPECT_EQ(itens(j, "cmbPrimaria").first(), "Data da Redução Z");
    EXPECT_EQ(controle<QComboBox>(j, "cmbPrimaria")->currentIndex(), -1);
    clicar(j, "cmdVisImpressao");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos.back().relatorio, RelatorioSelecionado::CupomFiscalUtilizado);
    EXPECT_TRUE(pedidos.back().ordPrimaria.isEmpty());

    // The movement takes no sort fields even with a choice left in the combos.
    escolher(j, "cmbPrimaria", "Número Final");
    clicar(j, "optRelatMovimentoEconomico");
    EXPECT_EQ(controle<QComboBox>(j, "cmbPrimaria")->currentText(), "Número Final");
    clicar(j, "cmdVisImpressao");
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos.back().relatorio, RelatorioSelecionado::MovimentoEconomico);
    EXPECT_TRUE(pedidos.back().ordPrimaria.isEmpty());

    // Received documents: sem, com, apenas recibos.
    clicar(j, "optRelatDocFiscalRecebido");
    marcar(j, "chkRecibo");
    clicar(j, "cmdVisImpressao");
    ASSERT_EQ(pedidos.size(), 4u);
    EXPECT_EQ(pedidos.back().marcas, (QList<bool>{false, false, true}));

    // Construction: sub-empreitadas, materiais, notas, cupom, movimento.
    opt(j, "optRelatConsCCivil")->setEnabled(true);
    clicar(j, "optRelatConsCCivil");
    marcar(j, "chkConsCCivilNEmitidas");
    marcar(j, "chkConsCCivilSubEmpreitada");
    clicar(j, "cmdVisImpressao");
    ASSERT_EQ(pedidos.size(), 5u);
    EXPECT_EQ(pedidos.back().relatorio, RelatorioSelecionado::ConsolidadoCCivil);
    EXPECT_EQ(pedidos.back().marcas, (QList<bool>{true, false, true, false, false}));
}

TEST_F(frmSelecionarRelatorioTest, VisualizarRefusalsAndTheRealBuilders) {
    frmSelecionarRelatorio* j = abrir();
    ASSERT_NE(j, nullptr);
    escolherContribuinte(j, 1);
    escolherMes(j, "4", "2012");
    clicar(j, "optRelatMovimentoEconomico");
    ASSERT_TRUE(ligado(j, "cmdVisImpressao"));

    // No printer: only the printer warning.
    impressoras.definir(0);
    msgs.expectContains("Não há uma impressora instalada neste computador.");
    clicar(j, "cmdVisImpressao");
    EXPECT_TRUE(pedidos.empty());
    impressoras.definir(1);

    // No taxpayer or no month (Visualizar forced on: the dialog keeps it off).
    auto* vis = controle<QPushButton>(j, "cmdVisImpressao");
    controle<QComboBox>(j, "cmbContribuinte")->setCurrentIndex(-1);
    vis->setEnabled(true);
    msgs.expect("Selecione um contribuinte!");
    vis->click();
    EXPECT_EQ(msgs.last().icone, Icone::Informacao);
    escolherContribuinte(j, 1);
    controle<QComboBox>(j, "cmbMes")->setCurrentIndex(-1);
    vis->setEnabled(true);
    msgs.expect("Os campos de competência devem ser preenhidos!");
    vis->click();
    EXPECT_EQ(msgs.last().icone, Icone::Informacao);
    EXPECT_TRUE(pedidos.empty());

    // The program's builders: a movement row shows the report window; a
    // month without rows gives the empty-result message (no icon), for the
    // list reports and the consolidated ones alike.
    j->definirEmissor(EmitirRelatorio);
    escolher(j, "cmbMes", "4");
    ctb->inserir("MovimentoEconomico", {{"sqMovimentoEconomico", 1}, {"vlReceitaTributavel", 1000.0},
                                        {"pcAliquotaISS", 5.0}, {"flEstimativaMovEconomico", "N"}});
    clicar(j, "optRelatMovimentoEconomico");
    QString tipo;
    dialogos.onDialog([&](QDialog& d) {
        tipo = static_cast<frmRelatorios&>(d).relatorio().FnmRelatorio;
        return int(QDialog::Rejected);
    });
    clicar(j, "cmdVisImpressao");
    EXPECT_EQ(tipo, kRelMovimentoEconomico);

    const QString vazio = QStringLiteral("Não há registros para o relatório e filtro escolhido!");
    clicar(j, "optRelatCupomFiscalUtilizado");
    msgs.expect(vazio);
    clicar(j, "cmdVisImpressao");
    EXPECT_EQ(msgs.last().icone, Icone::Nenhum);
    opt(j, "optRelatConsCCivil")->setEnabled(true);
    clicar(j, "optRelatConsCCivil");
    marcar(j, "chkConsCCivilMaterial");
    msgs.expect(vazio);
    clicar(j, "cmdVisImpressao");
    EXPECT_FALSE(FormularioCarregado("frmRelatorios"));
}

// A machine with no printer queue previews the report all the same: the
// program's printer service counts the PDF writer. The document is named for
// its PDF after the report, the taxpayer's INM and the month.
TEST_F(frmSelecionarRelatorioTest, WithoutPrinterQueuesTheReportIsPreviewed) {
    QtPrinterService semFilas([] { return QStringList(); });
    Servicos::definirImpressoras(&semFilas);
    frmSelecionarRelatorio* j = abrir();
    ASSERT_NE(j, nullptr);
    j->definirEmissor(EmitirRelatorio);
    escolherContribuinte(j, 1);
    escolherMes(j, "4", "2012");
    ctb->inserir("MovimentoEconomico", {{"sqMovimentoEconomico", 1}, {"vlReceitaTributavel", 1000.0},
                                        {"pcAliquotaISS", 5.0}, {"flEstimativaMovEconomico", "N"}});
    clicar(j, "optRelatMovimentoEconomico");
    QString tipo, arquivo;
    int paginas = 0;
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmRelatorios");
        auto& janela = static_cast<frmRelatorios&>(d);
        tipo = janela.relatorio().FnmRelatorio;
        arquivo = janela.relatorio().FdsArquivo;
        paginas = janela.relatorio().vpRelatorio().numeroPaginas();
        return int(QDialog::Rejected);
    });
    clicar(j, "cmdVisImpressao");
    Servicos::definirImpressoras(&impressoras);
    EXPECT_EQ(tipo, kRelMovimentoEconomico);
    EXPECT_GE(paginas, 1);
    const QString inm = QString::number(ctb->inm).rightJustified(6, '0') +
                        QString::number(ctb->inmFilial).rightJustified(3, '0') +
                        QString::number(ctb->inmDigito).rightJustified(2, '0');
    EXPECT_EQ(arquivo, "Movimento Econômico - INM " + inm + " - 04-2012");
}

TEST_F(frmSelecionarRelatorioTest, WithoutTaxpayersTheListStaysEmpty) {
    db().execute("DELETE FROM Declaracao");
    db().execute("DELETE FROM Contribuinte");
    msgs.expect("Não existem contribuintes cadastrados para poder emitir relatórios!");
    frmSelecionarRelatorio* j = abrir();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(controle<QComboBox>(j, "cmbContribuinte")->count(), 0);
    escolherMes(j, "4", "2012");
    clicar(j, "optRelatMovimentoEconomico");
    EXPECT_FALSE(ligado(j, "cmdVisImpressao"));
}
