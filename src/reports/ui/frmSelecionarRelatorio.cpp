/*
 * Runs the report selection window, where the user picks a taxpayer, a month, one of six reports
 * with its tick boxes and, for three reports, sort fields, and then hands the request on for
 * display. Picking a taxpayer, month or year reads that month's declaration and enables only the
 * reports that fit its service type. Picking a report applies a row of a rule table that enables,
 * keeps or clears each tick-box group and the sort fields. Ticks decide whether the print-preview
 * button is on. `visualizar` packs the choices into a `PedidoRelatorio` and passes it to
 * `m_emitir`, which starts as `EmitirRelatorio` and calls the matching `frmRelatorios` operation.
 * The taxpayer recordset `FrsContribuinte` is shared state: its row i matches combo entry i, and
 * every read of its fields must first position it on the selected entry.
 */
#include "reports/ui/frmSelecionarRelatorio.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/rules/Documentos.h"
#include "core/rules/Relatorio.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/IconesBarra.h"
#include "core/ui/Moldura.h"
#include "core/ui/JanelaPrincipal.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "reports/ui/frmRelatorios.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace kvo {

namespace {

// Used both as the help button's `topicoAjuda` property and by its click handler, so the two
// always name the same topic.
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::SelecionarRelatorio;

// Creates a named child at a design position. It is resized only when a positive width is given,
// and then takes the widget's own hinted height unless a positive height is given. For example,
// the taxpayer combo is created with width 7575 and no height, so it is as tall as its size hint.
template <class T>
T* criar(QWidget* pai, const char* nome, int esquerda, int topo, int largura = -1, int altura = -1) {
    auto* c = new T(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->move(px(esquerda), px(topo));
    if (largura > 0) c->resize(px(largura), altura > 0 ? px(altura) : c->sizeHint().height());
    return c;
}

// Every tick box starts disabled; its group is enabled only when `estadoGrupo` applies a state
// other than `Desligado` after its report option is selected.
QCheckBox* check(QWidget* pai, const char* nome, const QString& legenda, int esquerda, int topo) {
    auto* c = criar<QCheckBox>(pai, nome, esquerda, topo);
    c->setText(legenda);
    c->adjustSize();
    c->setEnabled(false);
    return c;
}

QRadioButton* opcao(QWidget* pai, const char* nome, const QString& legenda, int esquerda, int topo) {
    auto* o = criar<QRadioButton>(pai, nome, esquerda, topo);
    o->setText(legenda);
    o->adjustSize();
    return o;
}

QGroupBox* frame(QWidget* pai, const char* nome, const QString& legenda, int esquerda, int topo, int largura,
                 int altura) {
    auto* f = criar<QGroupBox>(pai, nome, esquerda, topo, largura, altura);
    f->setTitle(legenda);
    return f;
}

// Buttons share the design height 375. Their text is set before the width check, so the size hint
// reflects the caption.
QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda, const QString& dica, int esquerda,
                   int topo, int largura) {
    auto* b = criar<QPushButton>(pai, nome, esquerda, topo, largura, 375);
    b->setText(legenda);
    b->setToolTip(dica);
    b->setAutoDefault(false);
    // A caption wider than the design grows the button to the left.
    const int falta = b->sizeHint().width() - b->width();
    if (falta > 0) b->setGeometry(b->x() - falta, b->y(), b->width() + falta, b->height());
    return b;
}

// Shown when the selected taxpayer has no declaration for the chosen month and year.
const QString kMsgSemDeclaracao =
    QStringLiteral("Não existe declaração na competência selecionada, para o contribuinte selecionado.");

}  // namespace

// Dispatches a request to the `frmRelatorios` operation of its report; each of these returns only
// once the report window is closed. The ticks are positional, and their order is fixed by the
// lists `visualizar` builds.
void EmitirRelatorio(const PedidoRelatorio& p) {
    const FiltroRelatorio& f = p.filtro;
    // Any position past the end of the list reads as unticked. The Cupom and Movimento requests
    // carry no ticks at all and never read them; a three-tick Documentos request reads only m(0)
    // to m(2).
    auto m = [&p](int i) { return i < p.marcas.size() && p.marcas.at(i); };
    switch (p.relatorio) {
    case RelatorioSelecionado::NotaFiscalUtilizada:
        // The ticks arrive as sem retenção, com retenção, alíquota fixa, estimativa, cancelado,
        // imune, movimento, retido movimento, simples, matching this parameter order one for one.
        frmRelatorios::MontarSQLRelatorioNotaFiscalUtilizada(
            m(0), m(1), m(2), m(3), m(4), m(5), m(6), m(7), m(8), f.mmRef, f.aaRef, p.ordPrimaria, p.ordSecundaria,
            f.nuINMBase, f.nuINMFilial, f.nuINMDigito, f.nuCNPJBase, f.nuCNPJFilial, f.nuCNPJDigito);
        break;
    case RelatorioSelecionado::CupomFiscalUtilizado:
        frmRelatorios::MontarSQLRelatorioCupomFiscalUtilizado(f.mmRef, f.aaRef, p.ordPrimaria, p.ordSecundaria,
                                                              f.nuINMBase, f.nuINMFilial, f.nuINMDigito, f.nuCNPJBase,
                                                              f.nuCNPJFilial, f.nuCNPJDigito);
        break;
    case RelatorioSelecionado::DocFiscalRecebido:
        // Ticks arrive as sem retenção, com retenção, recibos, in this parameter order.
        frmRelatorios::MontarSQLRelatorioDocRecebido(m(0), m(1), m(2), f.mmRef, f.aaRef, p.ordPrimaria,
                                                     p.ordSecundaria, f.nuINMBase, f.nuINMFilial, f.nuINMDigito,
                                                     f.nuCNPJBase, f.nuCNPJFilial, f.nuCNPJDigito);
        break;
    case RelatorioSelecionado::MovimentoEconomico:
        frmRelatorios::MontarSQLRelatorioMovimentoEconomico(f.mmRef, f.aaRef, f.nuINMBase, f.nuINMFilial,
                                                            f.nuINMDigito, f.nuCNPJBase, f.nuCNPJFilial,
                                                            f.nuCNPJDigito);
        break;
    case RelatorioSelecionado::ConsolidadoCCivil:
        // Ticks arrive as sub-empreitadas, materiais, notas emitidas, cupom, movimento, in the
        // parameter order of the construction report.
        frmRelatorios::MontarSQLRelatorioConsolidadoCCivil(m(0), m(1), m(2), m(3), m(4), f.mmRef, f.aaRef,
                                                           f.nuINMBase, f.nuINMFilial, f.nuINMDigito, f.nuCNPJBase,
                                                           f.nuCNPJFilial, f.nuCNPJDigito);
        break;
    case RelatorioSelecionado::ConsolidadoPublicidade:
        // Ticks arrive as produção, notas emitidas, cupom, movimento, in the parameter order of
        // the publicity report.
        frmRelatorios::MontarSQLRelatorioConsolidadoPublicidade(m(0), m(1), m(2), m(3), f.mmRef, f.aaRef,
                                                                f.nuINMBase, f.nuINMFilial, f.nuINMDigito,
                                                                f.nuCNPJBase, f.nuCNPJFilial, f.nuCNPJDigito);
        break;
    }
}

// `m_emitir` starts as `EmitirRelatorio`; `visualizar` calls whatever it holds, so the request can
// go elsewhere without changing the form.
frmSelecionarRelatorio::frmSelecionarRelatorio(QWidget* parent) : QWidget(parent), m_emitir(EmitirRelatorio) {
    setObjectName(QStringLiteral("frmSelecionarRelatorio"));
    setWindowTitle(QStringLiteral("Relatórios"));
    setWindowIcon(icones::programa());
    montar();

    // Load.
    AtualizarMenuPrincipal(this, true);
    m_menuAvisado = true;
    {
        // Without the blockers, the first item added to each combo would fire
        // `currentIndexChanged` and query declarations before any taxpayer is loaded.
        const QSignalBlocker b1(cmbAno), b2(cmbMes);
        // The texts are the plain numbers (2002 to 2099, then 1 to 12), because the selected
        // competência is later read back with `currentText().toInt()`.
        for (int ano = 2002; ano <= 2099; ++ano) cmbAno->addItem(QString::number(ano));
        for (int mes = 1; mes <= 12; ++mes) cmbMes->addItem(QString::number(mes));
        // Leaving both combos empty means `visualizar` refuses to run until the user picks a month
        // and a year.
        cmbAno->setCurrentIndex(-1);
        cmbMes->setCurrentIndex(-1);
    }
    // Taxpayers are sorted by name, and the combo is filled in the same row order, which
    // `posicionarContribuinte` relies on to map an entry to its row.
    executarProtegido([this] {
        FrsContribuinte = banco().query(QStringLiteral("SELECT * FROM Contribuinte ORDER BY dsRazaoSocial"));
        PreencherComboContribuinte();
    });
}

// Only notifies the main menu when `closeEvent` has not already done so.
frmSelecionarRelatorio::~frmSelecionarRelatorio() {
    if (m_menuAvisado) AtualizarMenuPrincipal(this, false);
}

void frmSelecionarRelatorio::montar() {
    // Fixed size, because every control below is placed at absolute design positions.
    setFixedSize(px(7980), px(6930));
    // The layout in twips holds its captions in a narrow sans serif of the
    // size the positions were made for (8 points on a 96 dpi screen).
    QFont fonte(QStringLiteral("Arial"));
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setPixelSize(11);
    setFont(fonte);

    fraContribuinte = frame(this, "fraContribuinte", QStringLiteral("Selecione o contribuinte"), 60, 60, 7815, 735);
    cmbContribuinte = criar<QComboBox>(fraContribuinte, "cmbContribuinte", 120, 300, 7575);

    fraCompetencia = frame(this, "fraCompetencia", QStringLiteral("Competência"), 5220, 900, 2655, 915);
    auto* lblMes = criar<QLabel>(fraCompetencia, "lblMes", 120, 240);
    lblMes->setText(QStringLiteral("Mês"));
    auto* lblAno = criar<QLabel>(fraCompetencia, "lblAno", 1080, 240);
    lblAno->setText(QStringLiteral("Ano"));
    cmbMes = criar<QComboBox>(fraCompetencia, "cmbMes", 120, 480, 855);
    cmbAno = criar<QComboBox>(fraCompetencia, "cmbAno", 1080, 480, 855);

    fraOrdenacao = frame(this, "fraOrdenacao", QStringLiteral("Ordenação"), 5220, 1860, 2655, 1515);
    lblOrdPrimaria = criar<QLabel>(fraOrdenacao, "lblOrdPrimaria", 120, 240);
    lblOrdPrimaria->setText(QStringLiteral("Primária:"));
    cmbPrimaria = criar<QComboBox>(fraOrdenacao, "cmbPrimaria", 120, 480, 2415);
    lblOrdSecundaria = criar<QLabel>(fraOrdenacao, "lblOrdSecundaria", 120, 840);
    lblOrdSecundaria->setText(QStringLiteral("Secundária:"));
    cmbSecundaria = criar<QComboBox>(fraOrdenacao, "cmbSecundaria", 120, 1080, 2415);
    // The secondary sort field stays off until a primary field is chosen in `aoClicarPrimaria`.
    lblOrdSecundaria->setEnabled(false);
    cmbSecundaria->setEnabled(false);

    fraRelatorios =
        frame(this, "fraRelatorios", QStringLiteral("Selecione o relatório desejado"), 60, 840, 5130, 5535);
    QWidget* r = fraRelatorios;
    optRelatNotaFiscalUtilizada = opcao(r, "optRelatNotaFiscalUtilizada", QStringLiteral("Notas Fiscais Utilizadas"), 180, 240);
    chkEmitidoSRetencao = check(r, "chkEmitidoSRetencao", QStringLiteral("Emitido sem Retenção"), 420, 540);
    chkCanceladoExtraviado = check(r, "chkCanceladoExtraviado", QStringLiteral("Cancelado ou Extraviado"), 2640, 540);
    chkEmitidoCRetencao = check(r, "chkEmitidoCRetencao", QStringLiteral("Emitido com Retenção"), 420, 840);
    chkImuneIsento = check(r, "chkImuneIsento", QStringLiteral("Imune / Isento"), 2640, 840);
    chkEmitidoNIncidente = check(r, "chkEmitidoNIncidente", QStringLiteral("Emitido Alíquota Fixa"), 420, 1080);
    chkInfMovimentoEconomico =
        check(r, "chkInfMovimentoEconomico", QStringLiteral("Inf.Movimento Econômico"), 2640, 1140);
    chkEstimativa = check(r, "chkEstimativa", QStringLiteral("Estimativa"), 420, 1320);
    chkRetInfMovimentoEconomico =
        check(r, "chkRetInfMovimentoEconomico", QStringLiteral("Retido Inf. Mov. Econômico"), 2640, 1440);
    chkSimples = check(r, "chkSimples", QStringLiteral("Simples Nacional"), 420, 1560);
    optRelatCupomFiscalUtilizado =
        opcao(r, "optRelatCupomFiscalUtilizado", QStringLiteral("Cupons Fiscais Utilizados"), 180, 2100);
    optRelatDocFiscalRecebido = opcao(r, "optRelatDocFiscalRecebido", QStringLiteral("Documentos Recebidos"), 180, 2340);
    chkRecebidoSRetencao = check(r, "chkRecebidoSRetencao", QStringLiteral("Sem Retenção"), 420, 2580);
    chkRecibo = check(r, "chkRecibo", QStringLiteral("Apenas Recibos"), 2640, 2580);
    chkRecebidoCRetencao = check(r, "chkRecebidoCRetencao", QStringLiteral("Com Retenção"), 420, 2880);
    optRelatMovimentoEconomico =
        opcao(r, "optRelatMovimentoEconomico", QStringLiteral("Movimento Econômico"), 180, 3120);
    optRelatConsCCivil = opcao(r, "optRelatConsCCivil",
                               QStringLiteral("Consolidado por mês referente aos serviços de construção civil"), 120,
                               3420);
    chkConsCCivilMaterial = check(r, "chkConsCCivilMaterial", QStringLiteral("Materiais"), 420, 3720);
    chkConsCCivilCupomFiscal = check(r, "chkConsCCivilCupomFiscal", QStringLiteral("Cupom Emitido"), 2640, 3720);
    chkConsCCivilSubEmpreitada = check(r, "chkConsCCivilSubEmpreitada", QStringLiteral("Sub-Empreitadas"), 420, 4020);
    chkConsCCivilMovEconomico =
        check(r, "chkConsCCivilMovEconomico", QStringLiteral("Movimento Econômico"), 2640, 4020);
    chkConsCCivilNEmitidas = check(r, "chkConsCCivilNEmitidas", QStringLiteral("Notas Emitidas"), 420, 4320);
    optRelatConsPublicidade = opcao(
        r, "optRelatConsPublicidade", QStringLiteral("Consolidado por mês referente aos serviços de publicidade"), 180,
        4560);
    chkConsPublicidadeProducao =
        check(r, "chkConsPublicidadeProducao", QStringLiteral("Gastos com produção"), 420, 4800);
    chkConsPublicidadeNEmidas = check(r, "chkConsPublicidadeNEmidas", QStringLiteral("Notas Emitidas"), 2640, 4800);
    chkConsPublicidadeMovEconomico =
        check(r, "chkConsPublicidadeMovEconomico", QStringLiteral("Movimento Econômico"), 420, 5100);
    chkConsPublicidadeCupomFiscal =
        check(r, "chkConsPublicidadeCupomFiscal", QStringLiteral("Cupom Emitido"), 2640, 5100);

    // These group lists follow the on-screen layout. They serve `checks`, `grupoDe` and the
    // toggled connections; the order of ticks sent in a request comes from `visualizar` instead.
    m_emitidas = {chkEmitidoSRetencao, chkCanceladoExtraviado, chkEmitidoCRetencao,
                  chkImuneIsento,      chkEmitidoNIncidente,   chkInfMovimentoEconomico,
                  chkEstimativa,       chkRetInfMovimentoEconomico, chkSimples};
    m_recebidas = {chkRecebidoSRetencao, chkRecibo, chkRecebidoCRetencao};
    m_ccivil = {chkConsCCivilMaterial, chkConsCCivilCupomFiscal, chkConsCCivilSubEmpreitada,
                chkConsCCivilMovEconomico, chkConsCCivilNEmitidas};
    m_publicidade = {chkConsPublicidadeProducao, chkConsPublicidadeNEmidas, chkConsPublicidadeMovEconomico,
                     chkConsPublicidadeCupomFiscal};

    // Starts off; `aoClicarContribuinte`, `aoSelecionarOpcao` and `aoClicarCheck` turn it on and
    // off afterwards.
    cmdVisImpressao = botao(this, "cmdVisImpressao", QStringLiteral("&Visualizar Impressão"),
                            QStringLiteral("Apresenta o relatório para visualização"), 3600, 6480, 1635);
    cmdVisImpressao->setEnabled(false);
    cmdFechar = botao(this, "cmdFechar", QStringLiteral("&Fechar"), QStringLiteral("Fecha a tela de Relatórios"), 5340,
                      6480, 1215);
    cmdAjuda = botao(this, "cmdAjuda", QStringLiteral("&Ajuda"), QStringLiteral("Abre o arquivo de Ajuda"), 6660, 6480,
                     1215);
    // The help topic is kept on the button as an int property.
    cmdAjuda->setProperty("topicoAjuda", static_cast<int>(kTopicoAjuda));

    // Tab order: the taxpayer first, then the month, the report, the sort
    // fields and the buttons.
    QList<QWidget*> ordem{cmbContribuinte, cmbMes, cmbAno, optRelatNotaFiscalUtilizada};
    ordem << chkEmitidoSRetencao << chkCanceladoExtraviado << chkEmitidoCRetencao << chkImuneIsento
          << chkEmitidoNIncidente << chkInfMovimentoEconomico << chkEstimativa << chkRetInfMovimentoEconomico
          << chkSimples << optRelatCupomFiscalUtilizado << optRelatDocFiscalRecebido << chkRecebidoSRetencao
          << chkRecibo << chkRecebidoCRetencao << optRelatMovimentoEconomico << optRelatConsCCivil
          << chkConsCCivilMaterial << chkConsCCivilCupomFiscal << chkConsCCivilSubEmpreitada
          << chkConsCCivilMovEconomico << chkConsCCivilNEmitidas << optRelatConsPublicidade
          << chkConsPublicidadeProducao << chkConsPublicidadeNEmidas << chkConsPublicidadeMovEconomico
          << chkConsPublicidadeCupomFiscal << cmbPrimaria << cmbSecundaria << cmdVisImpressao << cmdFechar
          << cmdAjuda;
    // Chains each widget to the next in the list; the bound `i + 1 < size` stops at the last pair.
    for (int i = 0; i + 1 < ordem.size(); ++i) setTabOrder(ordem[i], ordem[i + 1]);
    cmbContribuinte->setFocus();

    // A change the program makes runs the same handling as the user's.
    auto protegido = [](auto corpo) { return [corpo] { executarProtegido(corpo); }; };
    connect(cmbContribuinte, &QComboBox::currentIndexChanged, this, protegido([this] { aoClicarContribuinte(); }));
    connect(cmbMes, &QComboBox::currentIndexChanged, this,
            protegido([this] { DisponibilizaRelTipoServicoPrestado(); }));
    connect(cmbAno, &QComboBox::currentIndexChanged, this,
            protegido([this] { DisponibilizaRelTipoServicoPrestado(); }));
    connect(cmbPrimaria, &QComboBox::currentIndexChanged, this, protegido([this] { aoClicarPrimaria(); }));
    // Each report option is connected the same way, so all six go through `aoSelecionarOpcao`.
    for (QRadioButton* o : {optRelatNotaFiscalUtilizada, optRelatCupomFiscalUtilizado, optRelatDocFiscalRecebido,
                            optRelatMovimentoEconomico, optRelatConsCCivil, optRelatConsPublicidade})
        connect(o, &QRadioButton::toggled, this, [this, o](bool ligado) {
            // `toggled` fires both for the option being unticked and for the one being ticked;
            // handling only the ticked one runs the rule once per selection.
            if (ligado) executarProtegido([this, o] { aoSelecionarOpcao(o); });
        });
    // Every tick box of the four groups reports to `aoClicarCheck`, including unticks made by the
    // program in `estadoGrupo` and in the receipt exclusions.
    for (const QList<QCheckBox*>* g : {&m_emitidas, &m_recebidas, &m_ccivil, &m_publicidade})
        for (QCheckBox* c : *g)
            connect(c, &QCheckBox::toggled, this,
                    [this, c](bool marcado) { executarProtegido([this, c, marcado] { aoClicarCheck(c, marcado); }); });
    connect(cmdVisImpressao, &QPushButton::clicked, this, protegido([this] { visualizar(); }));
    connect(cmdFechar, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdAjuda, &QPushButton::clicked, this, protegido([] { ExibirAjuda(kTopicoAjuda); }));
}

// Placement inside the frame happens after the base show handling, with `m_posicionada` handed
// along to it.
void frmSelecionarRelatorio::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    posicionarNaMolduraAoMostrar(this, m_posicionada);
}

// The close is always accepted; the menu is notified once and the flag is cleared so the
// destructor does not repeat it.
void frmSelecionarRelatorio::closeEvent(QCloseEvent* evento) {
    evento->accept();
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
}

// With no taxpayers, only the warning is shown and the combo stays empty, so no report can be
// requested.
void frmSelecionarRelatorio::PreencherComboContribuinte() {
    if (FrsContribuinte.isEmpty()) {
        msgBox(QStringLiteral("Não existem contribuintes cadastrados para poder emitir relatórios!"),
               Icone::Exclamacao);
        return;
    }
    // Blocked so that adding entries and resetting to -1 do not run `aoClicarContribuinte` once
    // per entry.
    const QSignalBlocker bloqueio(cmbContribuinte);
    cmbContribuinte->clear();
    for (int i = 0; i < FrsContribuinte.recordCount(); ++i) {
        // Moves the cursor row by row, so that combo entry i is built from row i.
        FrsContribuinte.setAbsolutePosition(i);
        cmbContribuinte->addItem(FormatarINM(FrsContribuinte.integer(QStringLiteral("nuINMBase")),
                                             static_cast<int>(FrsContribuinte.integer(QStringLiteral("nuINMFilial"))),
                                             static_cast<int>(FrsContribuinte.integer(QStringLiteral("nuINMDigito")))) +
                                 QStringLiteral("   -   ") + FrsContribuinte.text(QStringLiteral("dsRazaoSocial")));
    }
    // Ends with the cursor on the first row and no entry selected; the user's pick later moves the
    // cursor.
    FrsContribuinte.moveFirst();
    cmbContribuinte->setCurrentIndex(-1);
}

bool frmSelecionarRelatorio::contribuinteSelecionado() const { return cmbContribuinte->currentIndex() >= 0; }

// Precondition: a taxpayer is selected (index of 0 or more); both callers check
// `contribuinteSelecionado` before calling this. Any field read of `FrsContribuinte` must come
// after it.
void frmSelecionarRelatorio::posicionarContribuinte() {
    FrsContribuinte.setAbsolutePosition(cmbContribuinte->currentIndex());
}

// Without a taxpayer, month and year, every report option is disabled. Otherwise the month's
// declaration decides which options are selectable, and each of them is selected in turn.
void frmSelecionarRelatorio::DisponibilizaRelTipoServicoPrestado() {
    const QList<QRadioButton*> opcoes = {optRelatNotaFiscalUtilizada, optRelatCupomFiscalUtilizado,
                                         optRelatDocFiscalRecebido,   optRelatMovimentoEconomico,
                                         optRelatConsCCivil,          optRelatConsPublicidade};
    if (!contribuinteSelecionado() || cmbAno->currentIndex() < 0 || cmbMes->currentIndex() < 0) {
        for (QRadioButton* o : opcoes) o->setEnabled(false);
        return;
    }
    posicionarContribuinte();
    const Recordset declaracao = banco().query(
        QStringLiteral("SELECT stTipoServicoPrestado FROM Declaracao WHERE nuINMBase = ? AND nuINMFilial = ? AND "
                       "aaRef = ? AND mmRef = ?"),
        {FrsContribuinte.value(QStringLiteral("nuINMBase")), FrsContribuinte.value(QStringLiteral("nuINMFilial")),
         cmbAno->currentText().toInt(), cmbMes->currentText().toInt()});
    // With no declaration, only the message is shown; the options keep whatever enabled state they
    // had before.
    if (declaracao.isEmpty()) {
        msgBox(kMsgSemDeclaracao, Icone::Informacao);
        return;
    }
    // The service type is read from the row the query returns for that registry number and month.
    const QString tipo = declaracao.text(QStringLiteral("stTipoServicoPrestado"));
    QList<QRadioButton*> selecionar;
    // Selections run in list order, and each one applies its rule, so the last one decides the
    // final state. For "CC" the construction option is run and then Documentos Recebidos, which
    // ends ticked with its receipt group enabled and the construction group cleared and disabled.
    // Other types end on Notas Fiscais Utilizadas.
    if (tipo == QLatin1String("CC"))
        selecionar = {optRelatConsCCivil, optRelatDocFiscalRecebido};
    else if (tipo == QLatin1String("PP"))
        selecionar = {optRelatConsPublicidade, optRelatDocFiscalRecebido};
    else
        selecionar = {optRelatMovimentoEconomico, optRelatDocFiscalRecebido, optRelatCupomFiscalUtilizado,
                      optRelatNotaFiscalUtilizada};
    for (QRadioButton* o : selecionar) selecionarOpcao(o);
    // Enabling comes after the selections; the options outside the declaration's type end
    // disabled, even if one was ticked before.
    for (QRadioButton* o : opcoes) o->setEnabled(selecionar.contains(o));
}

// Selecting an option runs its handling as a click would, also when it was
// already selected.
void frmSelecionarRelatorio::selecionarOpcao(QRadioButton* opcao) {
    // Calling `setChecked(true)` on an option that is already ticked emits nothing, so its
    // handling is run directly instead.
    if (opcao->isChecked())
        aoSelecionarOpcao(opcao);
    else
        opcao->setChecked(true);  // runs the handling through toggled
}

// The options are refreshed first, because their selection runs `aoSelecionarOpcao`, which also
// sets the button; the rule below then decides its final state.
void frmSelecionarRelatorio::aoClicarContribuinte() {
    DisponibilizaRelTipoServicoPrestado();
    if (!contribuinteSelecionado()) {
        cmdVisImpressao->setEnabled(false);
        return;
    }
    // Only the secondary sort field is turned off here; its entries are kept until a new report
    // option resets them.
    lblOrdSecundaria->setEnabled(false);
    cmbSecundaria->setEnabled(false);
    const auto algum = [](const QList<QCheckBox*>& g) {
        return std::any_of(g.begin(), g.end(), [](QCheckBox* c) { return c->isChecked(); });
    };
    // The Notas and Documentos reports need at least one tick in their group; the other four need
    // only their option.
    const bool ligado = (optRelatNotaFiscalUtilizada->isChecked() && algum(m_emitidas)) ||
                        (optRelatDocFiscalRecebido->isChecked() && algum(m_recebidas)) ||
                        optRelatCupomFiscalUtilizado->isChecked() || optRelatMovimentoEconomico->isChecked() ||
                        optRelatConsCCivil->isChecked() || optRelatConsPublicidade->isChecked();
    cmdVisImpressao->setEnabled(ligado);
}

// `Grupo::Nenhum` yields a shared empty list, so callers can loop over it safely.
const QList<QCheckBox*>& frmSelecionarRelatorio::checks(Grupo g) const {
    static const QList<QCheckBox*> nenhum;
    switch (g) {
    case Grupo::Emitidas: return m_emitidas;
    case Grupo::Recebidas: return m_recebidas;
    case Grupo::CCivil: return m_ccivil;
    case Grupo::Publicidade: return m_publicidade;
    case Grupo::Nenhum: break;
    }
    return nenhum;
}

// A box that belongs to no group maps to `Nenhum` and so to the empty list, which `aoClicarCheck`
// counts as nothing ticked.
frmSelecionarRelatorio::Grupo frmSelecionarRelatorio::grupoDe(QCheckBox* check) const {
    for (Grupo g : {Grupo::Emitidas, Grupo::Recebidas, Grupo::CCivil, Grupo::Publicidade})
        if (checks(g).contains(check)) return g;
    return Grupo::Nenhum;
}

// `Mantido` keeps the ticks and enables the boxes; `Novo` clears them and enables; `Desligado`
// clears and disables. Each box that was ticked fires `aoClicarCheck` as it is cleared.
void frmSelecionarRelatorio::estadoGrupo(Grupo g, EstadoGrupo estado) {
    for (QCheckBox* c : checks(g)) {
        // Unticking runs the box's own handling (toggled).
        if (estado != EstadoGrupo::Mantido) c->setChecked(false);
        c->setEnabled(estado != EstadoGrupo::Desligado);
    }
}

// When turned off, only the frame, label and primary combo are disabled; their entries stay, and
// `visualizar` drops sort choices for the reports without sorting.
void frmSelecionarRelatorio::ordenacao(bool ligada, RelatorioOrdenavel relatorio) {
    fraOrdenacao->setEnabled(ligada);
    lblOrdPrimaria->setEnabled(ligada);
    cmbPrimaria->setEnabled(ligada);
    if (!ligada) return;
    carregarCamposOrdenacao(relatorio);
    // Filling the primary list moves it from empty to entry 0 and back to -1, which runs
    // `aoClicarPrimaria` with 0. Resetting the secondary list after the fill undoes what that run
    // enabled and filled.
    PreencherComboOrdenacao(cmbPrimaria, -1);
    cmbSecundaria->setEnabled(false);
    cmbSecundaria->clear();
    lblOrdSecundaria->setEnabled(false);
}

// Applies the table row of the selected option. The sort fields come first, then the four groups,
// whose clearing may run `aoClicarCheck`; the button rule at the end overrides whatever those runs
// set.
void frmSelecionarRelatorio::aoSelecionarOpcao(QRadioButton* opcao) {
    struct Regra {
        QRadioButton* opcao;
        bool ordenacao;
        RelatorioOrdenavel tabela;
        EstadoGrupo emitidas, recebidas, ccivil, publicidade;
        // Only Cupom and Movimento set this to true, as they have no tick boxes to wait for.
        bool ligarComContribuinte;  // Visualizar on when a taxpayer is chosen; otherwise off
    };
    using E = EstadoGrupo;
    const Regra regras[] = {
        {optRelatNotaFiscalUtilizada, true, RelatorioOrdenavel::NotaFiscalUtilizada, E::Mantido, E::Desligado,
         E::Desligado, E::Desligado, false},
        {optRelatCupomFiscalUtilizado, true, RelatorioOrdenavel::CupomFiscalUtilizado, E::Desligado, E::Desligado,
         E::Desligado, E::Desligado, true},
        {optRelatDocFiscalRecebido, true, RelatorioOrdenavel::DocFiscalRecebido, E::Desligado, E::Mantido,
         E::Desligado, E::Desligado, false},
        {optRelatMovimentoEconomico, false, {}, E::Desligado, E::Desligado, E::Desligado, E::Desligado, true},
        {optRelatConsCCivil, false, {}, E::Desligado, E::Desligado, E::Novo, E::Desligado, false},
        {optRelatConsPublicidade, false, {}, E::Desligado, E::Desligado, E::Desligado, E::Novo, false},
    };
    for (const Regra& r : regras) {
        if (r.opcao != opcao) continue;
        ordenacao(r.ordenacao, r.tabela);
        estadoGrupo(Grupo::Emitidas, r.emitidas);
        estadoGrupo(Grupo::Recebidas, r.recebidas);
        estadoGrupo(Grupo::CCivil, r.ccivil);
        estadoGrupo(Grupo::Publicidade, r.publicidade);
        // False turns the button off, and a box ticked afterwards turns it on through
        // `aoClicarCheck`. True turns it on only when a taxpayer is chosen; without one, the
        // button is left as it was.
        if (!r.ligarComContribuinte)
            cmdVisImpressao->setEnabled(false);
        else if (contribuinteSelecionado())
            cmdVisImpressao->setEnabled(true);
        return;
    }
}

// The exclusions untick other boxes, which re-enters this handler with `marcado` false. Example:
// ticking Recibo while Sem Retenção is ticked clears Sem Retenção, whose nested run sees Recibo
// ticked and turns the button on.
void frmSelecionarRelatorio::aoClicarCheck(QCheckBox* check, bool marcado) {
    // "Apenas Recibos" never stands together with a withholding box.
    if (marcado && (check == chkRecebidoCRetencao || check == chkRecebidoSRetencao)) {
        chkRecibo->setChecked(false);
    } else if (marcado && check == chkRecibo) {
        chkRecebidoCRetencao->setChecked(false);
        chkRecebidoSRetencao->setChecked(false);
    }
    // The button follows the toggled box's own group: no tick turns it off; a tick with a taxpayer
    // chosen turns it on; a tick with no taxpayer leaves it unchanged.
    const QList<QCheckBox*>& grupo = checks(grupoDe(check));
    const bool algum = std::any_of(grupo.begin(), grupo.end(), [](QCheckBox* c) { return c->isChecked(); });
    if (!algum)
        cmdVisImpressao->setEnabled(false);
    else if (contribuinteSelecionado())
        cmdVisImpressao->setEnabled(true);
}

// Replaces the shared field list that both sort combos and `visualizar` index into.
void frmSelecionarRelatorio::carregarCamposOrdenacao(RelatorioOrdenavel relatorio) {
    FdsCamposOrdenacao = camposOrdenacao(relatorio);
}

// Reloads the list for the ticked option, so the secondary list is built from the same table as
// the primary. It answers false for the three reports that have no sorting.
bool frmSelecionarRelatorio::carregarCamposDoSelecionado() {
    if (optRelatNotaFiscalUtilizada->isChecked())
        carregarCamposOrdenacao(RelatorioOrdenavel::NotaFiscalUtilizada);
    else if (optRelatCupomFiscalUtilizado->isChecked())
        carregarCamposOrdenacao(RelatorioOrdenavel::CupomFiscalUtilizado);
    else if (optRelatDocFiscalRecebido->isChecked())
        carregarCamposOrdenacao(RelatorioOrdenavel::DocFiscalRecebido);
    else
        return false;
    return true;
}

// Each entry's data is its index in `FdsCamposOrdenacao`, not its combo position. With fields 0 to
// 3 and field 1 left out, the entries carry 0, 2 and 3, so the second entry means field 2.
void frmSelecionarRelatorio::PreencherComboOrdenacao(QComboBox* combo, int deixarDeFora) {
    combo->clear();
    for (int i = 0; i < FdsCamposOrdenacao.size(); ++i)
        if (i != deixarDeFora) combo->addItem(FdsCamposOrdenacao.at(i).legenda, i);
    combo->setCurrentIndex(-1);
}

void frmSelecionarRelatorio::aoClicarPrimaria() {
    const int escolhida = cmbPrimaria->currentIndex();
    // A -1 comes from clearing or resetting the combo, not from a user pick, so it is ignored.
    if (escolhida < 0) return;
    lblOrdSecundaria->setEnabled(true);
    cmbSecundaria->setEnabled(true);
    // The primary list holds every field, so its combo index equals its field index and can be
    // left out of the secondary list directly.
    if (!carregarCamposDoSelecionado()) return;
    PreencherComboOrdenacao(cmbSecundaria, escolhida);
}

void frmSelecionarRelatorio::visualizar() {
    // Nothing happens without a printer; the checks after it show their own messages.
    if (!ExisteImpressora()) return;
    if (!contribuinteSelecionado()) {
        msgBox(QStringLiteral("Selecione um contribuinte!"), Icone::Informacao);
        return;
    }
    if (cmbAno->currentIndex() < 0 || cmbMes->currentIndex() < 0) {
        msgBox(QStringLiteral("Os campos de competência devem ser preenhidos!"), Icone::Informacao);
        return;
    }
    posicionarContribuinte();

    PedidoRelatorio p;
    // Maps the selected entry to its field's column list, and to an empty string when the data
    // falls outside the current field list.
    const auto campo = [this](QComboBox* combo) {
        const int entrada = combo->currentData().toInt();
        return entrada >= 0 && entrada < FdsCamposOrdenacao.size() ? FdsCamposOrdenacao.at(entrada).colunas
                                                                    : QString();
    };
    // A secondary field is only taken along with a primary one.
    if (cmbPrimaria->currentIndex() >= 0) {
        p.ordPrimaria = campo(cmbPrimaria);
        if (cmbSecundaria->currentIndex() >= 0) p.ordSecundaria = campo(cmbSecundaria);
    }
    FiltroRelatorio& f = p.filtro;
    f.mmRef = cmbMes->currentText().toInt();
    f.aaRef = cmbAno->currentText().toInt();
    // Read from the row `posicionarContribuinte` just selected; the CNPJ parts come from the
    // `nuCNPJCPF` columns.
    f.nuINMBase = FrsContribuinte.integer(QStringLiteral("nuINMBase"));
    f.nuINMFilial = static_cast<int>(FrsContribuinte.integer(QStringLiteral("nuINMFilial")));
    f.nuINMDigito = static_cast<int>(FrsContribuinte.integer(QStringLiteral("nuINMDigito")));
    f.nuCNPJBase = FrsContribuinte.integer(QStringLiteral("nuCNPJCPFBase"));
    f.nuCNPJFilial = static_cast<int>(FrsContribuinte.integer(QStringLiteral("nuCNPJCPFFilial")));
    f.nuCNPJDigito = static_cast<int>(FrsContribuinte.integer(QStringLiteral("nuCNPJCPFDigito")));

    // Each list below is given in the parameter order that `EmitirRelatorio` passes on, which
    // differs from the on-screen order.
    const auto marcas = [](std::initializer_list<QCheckBox*> cs) {
        QList<bool> m;
        for (QCheckBox* c : cs) m << c->isChecked();
        return m;
    };
    if (optRelatNotaFiscalUtilizada->isChecked()) {
        p.relatorio = RelatorioSelecionado::NotaFiscalUtilizada;
        p.marcas = marcas({chkEmitidoSRetencao, chkEmitidoCRetencao, chkEmitidoNIncidente, chkEstimativa,
                           chkCanceladoExtraviado, chkImuneIsento, chkInfMovimentoEconomico,
                           chkRetInfMovimentoEconomico, chkSimples});
    } else if (optRelatCupomFiscalUtilizado->isChecked()) {
        p.relatorio = RelatorioSelecionado::CupomFiscalUtilizado;
    } else if (optRelatDocFiscalRecebido->isChecked()) {
        p.relatorio = RelatorioSelecionado::DocFiscalRecebido;
        p.marcas = marcas({chkRecebidoSRetencao, chkRecebidoCRetencao, chkRecibo});
    } else if (optRelatMovimentoEconomico->isChecked()) {
        p.relatorio = RelatorioSelecionado::MovimentoEconomico;
        // Sort choices left over from an earlier sortable report are dropped for the reports that
        // take none.
        p.ordPrimaria.clear();
        p.ordSecundaria.clear();
    } else if (optRelatConsCCivil->isChecked()) {
        p.relatorio = RelatorioSelecionado::ConsolidadoCCivil;
        p.marcas = marcas({chkConsCCivilSubEmpreitada, chkConsCCivilMaterial, chkConsCCivilNEmitidas,
                           chkConsCCivilCupomFiscal, chkConsCCivilMovEconomico});
        p.ordPrimaria.clear();
        p.ordSecundaria.clear();
    } else if (optRelatConsPublicidade->isChecked()) {
        p.relatorio = RelatorioSelecionado::ConsolidadoPublicidade;
        p.marcas = marcas({chkConsPublicidadeProducao, chkConsPublicidadeNEmidas, chkConsPublicidadeCupomFiscal,
                           chkConsPublicidadeMovEconomico});
        p.ordPrimaria.clear();
        p.ordSecundaria.clear();
    } else {
        // With no option ticked, no request is made and nothing is shown.
        return;
    }
    // An empty `m_emitir` drops the request silently.
    if (m_emitir) m_emitir(p);
}

}  // namespace kvo
