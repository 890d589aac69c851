#include "app/mdiKvoContribuinte.h"

#include "core/sessao/Ajuda.h"
#include "core/arquivo/CompactarReparar.h"
#include "core/sessao/AvisoStatus.h"
#include "core/db/ConexaoBanco.h"
#include "core/sessao/Formularios.h"
#include "core/ui/IconesBarra.h"
#include "app/frmEnvioKVOWeb.h"
#include "app/frmRestaurarSalvarCopiaSeguranca.h"
#include "app/frmSobre.h"
#include "declaration/ui/frmAbrirDeclaracao.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/frmNovaDeclaracao.h"
#include "delivery/ui/frmDecVerificarPendencias.h"
#include "delivery/ui/frmGravarArquivo.h"
#include "reports/ui/frmSelecionarRelatorio.h"
#include "import/ui/frmImportarDocumentosFiscais.h"
#include "platform/Protegido.h"
#include "registries/ui/frmCadContador.h"
#include "registries/ui/frmCadPrestador.h"
#include "registries/ui/frmContContribuinte.h"
#include "reports/ui/frmProtocoloRecebimento.h"
#include "transfer/ui/frmAtualizarCNAE.h"
#include "transfer/ui/frmAtualizarFeriados.h"
#include "transfer/ui/frmExportarContrib.h"
#include "transfer/ui/frmImportarContrib.h"
#include "platform/Services.h"
#include "platform/ui/QtPrinterService.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace kvo {

namespace {

const QString kEditor = QStringLiteral("frmDecDeclaracao");
const QString kGravarArquivo = QStringLiteral("frmGravarArquivo");
constexpr TopicoAjuda kTopicoAjudaMenu = TopicoAjuda::Topicos;

QPointer<mdiKvoContribuinte>& instanciaAtual() {
    static QPointer<mdiKvoContribuinte> janela;
    return janela;
}

// Every handler runs its body protected: a failure is shown, never escapes.
void ligar(QAction* acao, std::function<void()> corpo) {
    QObject::connect(acao, &QAction::triggered, acao, [corpo = std::move(corpo)] { executarProtegido(corpo); });
}

void ligar(QToolButton* botao, std::function<void()> corpo) {
    QObject::connect(botao, &QToolButton::clicked, botao, [corpo = std::move(corpo)] { executarProtegido(corpo); });
}

QAction* item(QMenu* menu, const char* nome, const QString& legenda, const QKeySequence& atalho = {}) {
    QAction* a = menu->addAction(legenda);
    a->setObjectName(QString::fromUtf8(nome));
    if (!atalho.isEmpty()) a->setShortcut(atalho);
    return a;
}

void separador(QMenu* menu, const char* nome) { menu->addSeparator()->setObjectName(QString::fromUtf8(nome)); }

QMenu* submenu(QMenu* pai, const char* nome, const QString& legenda) {
    QMenu* m = pai->addMenu(legenda);
    m->setObjectName(QString::fromUtf8(nome));
    m->menuAction()->setObjectName(QString::fromUtf8(nome));
    return m;
}

QMenu* menuPrincipal(QMenuBar* barra, const char* nome, const QString& legenda) {
    QMenu* m = barra->addMenu(legenda);
    m->setObjectName(QString::fromUtf8(nome));
    m->menuAction()->setObjectName(QString::fromUtf8(nome));
    return m;
}

// The frame of a child window in the MDI area. A child that closes itself
// (its own Fechar) takes its frame with it.
class MolduraFilho : public QMdiSubWindow {
public:
    explicit MolduraFilho(QWidget* filho) {
        setWidget(filho);
        setAttribute(Qt::WA_DeleteOnClose);
        m_ligacao = connect(filho, &QObject::destroyed, this, [this] { close(); });
    }
    ~MolduraFilho() override { disconnect(m_ligacao); }

private:
    QMetaObject::Connection m_ligacao;
};

void fecharJanela(QWidget* janela) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
        sub->close();
        return;
    }
    janela->close();
}

}  // namespace

mdiKvoContribuinte::mdiKvoContribuinte(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mdiKvoContribuinte"));
    setWindowTitle(QStringLiteral("KVO - Quarvelo"));
    setWindowIcon(icones::programa());
    setAttribute(Qt::WA_DeleteOnClose);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);

    montarMenus();
    montarBarraFerramentas();
    montarBarraStatus();

    instanciaAtual() = this;
    tornarInstancia();
    registrarFormulario(this);

    // Load: "Fechar" and the check button start off, then the load rule.
    acao("mnuDECFechar")->setEnabled(false);
    botao("cmdVerificarPendencias")->setEnabled(false);
    HabilitarVerificarPendencias();
}

mdiKvoContribuinte::~mdiKvoContribuinte() {
    if (instanciaAtual() == this) {
        definirExibidorAvisoStatus({});
        instanciaAtual() = nullptr;
    }
}

mdiKvoContribuinte* mdiKvoContribuinte::instancia() { return instanciaAtual().data(); }

void mdiKvoContribuinte::montarMenus() {
    QMenuBar* barra = menuBar();

    QMenu* declaracao = menuPrincipal(barra, "mnuDeclaracao", QStringLiteral("&Declaração"));
    connect(declaracao, &QMenu::aboutToShow, this, [this] { executarProtegido([this] { abrirMenuDeclaracao(); }); });
    ligar(item(declaracao, "mnuDecNova", QStringLiteral("Nova..."), QKeySequence(Qt::CTRL | Qt::Key_N)),
          [this] { frmNovaDeclaracao(this).Exibir(); });
    ligar(item(declaracao, "mnuDECAbrir", QStringLiteral("Abrir..."), QKeySequence(Qt::CTRL | Qt::Key_A)),
          [this] { frmAbrirDeclaracao(this).Exibir(); });
    QAction* fechar = item(declaracao, "mnuDECFechar", QStringLiteral("Fechar"));
    fechar->setEnabled(false);
    ligar(fechar, [this] { fecharDeclaracao(); });
    separador(declaracao, "mnuDecSep1");
    ligar(item(declaracao, "mnuDecConfigurarImpressora", QStringLiteral("Configurar Impressora...")),
          [this] { configurarImpressora(); });
    separador(declaracao, "mnuDecSep2");
    QAction* importar = item(declaracao, "mnuDecImportacaoDados", QStringLiteral("Importar Documentos Fiscais..."));
    importar->setVisible(false);
    importar->setEnabled(false);
    // Hidden and off: the declaration editor opens the import with its
    // declaration; this entry shows the window modeless and sets nothing.
    ligar(importar, [this] {
        auto* janela = new frmImportarDocumentosFiscais(this);
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->setModal(false);
        janela->show();
    });
    ligar(item(declaracao, "mnuDecVerificarPendencias", QStringLiteral("Verificar Pendências...")),
          [this] { verificarPendenciasMenu(); });
    ligar(item(declaracao, "mnuDecGravarDeclaracao", QStringLiteral("Gravar Declaração para Envio...")),
          [this] { mostrarFilho(kGravarArquivo, [] { return new frmGravarArquivo; }); });
    ligar(item(declaracao, "mnuDecEnviarDeclaracao", QStringLiteral("Enviar Declaração")),
          [this] { mostrarFilho(QStringLiteral("frmEnvioKVOWeb"), [] { return new frmEnvioKVOWeb; }); });
    ligar(item(declaracao, "frmDecProtocolo", QStringLiteral("Imprimir Protocolo de Recebimento...")), [this] {
        mostrarFilho(QStringLiteral("frmProtocoloRecebimento"), [] { return new frmProtocoloRecebimento; });
    });
    separador(declaracao, "mnuArqSep2");
    ligar(item(declaracao, "mnuDecSair", QStringLiteral("Sair")), [this] { close(); });

    QMenu* cadastro = menuPrincipal(barra, "mnuCadastro", QStringLiteral("&Cadastros"));
    ligar(item(cadastro, "mnuCadContador", QStringLiteral("Contador")),
          [this] { mostrarFilho(QStringLiteral("frmCadContador"), [] { return new frmCadContador; }); });
    ligar(item(cadastro, "mnuCadContribuinte", QStringLiteral("Contribuinte")), [this] { abrirCadastroContribuinte(); });
    ligar(item(cadastro, "mnuCadPrestador", QStringLiteral("Prestador")),
          [this] { mostrarFilho(QStringLiteral("frmCadPrestador"), [] { return new frmCadPrestador; }); });
    QAction* grafica = item(cadastro, "mnuCadGráfica", QStringLiteral("Gráfica"));
    grafica->setVisible(false);
    grafica->setEnabled(false);

    QAction* relatorios = barra->addAction(QStringLiteral("&Relatórios"));
    relatorios->setObjectName(QStringLiteral("mnuRelatorios"));
    ligar(relatorios, [this] { abrirRelatorios(); });

    QMenu* ferramentas = menuPrincipal(barra, "mnuFerramentas", QStringLiteral("&Ferramentas"));
    QMenu* copia = submenu(ferramentas, "mnuFerCopiaSeguranca", QStringLiteral("Cópia de Segurança"));
    ligar(item(copia, "mnuFerSalvar", QStringLiteral("Salvar cópia de Segurança")),
          [this] { frmRestaurarSalvarCopiaSeguranca(this).Exibir(QStringLiteral("SALVAR")); });
    ligar(item(copia, "mnuFerRestaurar", QStringLiteral("Restaurar cópia de Segurança")),
          [this] { frmRestaurarSalvarCopiaSeguranca(this).Exibir(QStringLiteral("RESTAURAR")); });
    QMenu* dados = submenu(ferramentas, "mnuFerDadosContribuinte", QStringLiteral("Dados do Contribuinte"));
    ligar(item(dados, "mnuFerExpContribuinte", QStringLiteral("Exportar Dados do Contribuinte")),
          [this] { mostrarFilho(QStringLiteral("frmExportarContrib"), [] { return new frmExportarContrib; }); });
    ligar(item(dados, "mnuFerImpContribuinte", QStringLiteral("Importar Dados do Contribuinte")), [this] {
        mostrarFilho(QStringLiteral("frmImportarContrib"), [] { return new frmImportarContrib; });
    });
    QMenu* importacao = submenu(ferramentas, "mnuImportacao", QStringLiteral("Importação"));
    ligar(item(importacao, "mnuImpAtualizarCNAE", QStringLiteral("Atualizar CNAE")),
          [this] { mostrarFilho(QStringLiteral("frmAtualizarCNAE"), [] { return new frmAtualizarCNAE; }); });
    ligar(item(importacao, "mnuImpAtualizarFeriados", QStringLiteral("Atualizar Feriados")),
          [this] { mostrarFilho(QStringLiteral("frmAtualizarFeriados"), [] { return new frmAtualizarFeriados; }); });
    ligar(item(ferramentas, "mnuFerCompactarReparar", QStringLiteral("Compactar/Reparar Banco de Dados")),
          [] { CompactarRepararBancoDados(); });

    QMenu* ajuda = menuPrincipal(barra, "mnuAjuda", QStringLiteral("&Ajuda"));
    ligar(item(ajuda, "mnuTopicosAjuda", QStringLiteral("Tópicos")), [] { ExibirAjuda(kTopicoAjudaMenu); });
    separador(ajuda, "mnuAjudaSep1");
    ligar(item(ajuda, "mnuAjuSobre", QStringLiteral("Sobre...")), [this] { frmSobre(this).Exibir(); });
}

void mdiKvoContribuinte::montarBarraFerramentas() {
    QToolBar* barra = addToolBar(QStringLiteral("Picture1"));
    barra->setObjectName(QStringLiteral("Picture1"));
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setContextMenuPolicy(Qt::PreventContextMenu);
    barra->toggleViewAction()->setVisible(false);
    barra->setIconSize(QSize(16, 16));
    barra->setFixedHeight(25);

    auto novo = [barra](const char* nome, const QString& dica, const QIcon& icone) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromUtf8(nome));
        b->setToolTip(dica);
        b->setIcon(icone);
        b->setFixedSize(21, 21);
        b->setAutoRaise(false);
        barra->addWidget(b);
        return b;
    };
    ligar(novo("cmdNovaDeclaracao", QStringLiteral("Nova Declaração"), icones::novaDeclaracao()),
          [this] { frmNovaDeclaracao(this).Exibir(); });
    ligar(novo("cmdAbrirDeclaracao", QStringLiteral("Abrir Declaração"), icones::abrirDeclaracao()),
          [this] { frmAbrirDeclaracao(this).Exibir(); });
    QToolButton* verificar =
        novo("cmdVerificarPendencias", QStringLiteral("Verificar Pendências"), icones::verificarPendencias());
    verificar->setEnabled(false);
    ligar(verificar, [this] { verificarPendenciasBotao(); });
    ligar(novo("cmdNovoAlteraContribuinte", QStringLiteral("Criar Novo/Alterar Contribuinte"),
               icones::contribuinte()),
          [this] { abrirCadastroContribuinte(); });
    ligar(novo("cmdImprimir", QStringLiteral("Relatórios"), icones::imprimir()), [this] { abrirRelatorios(); });
}

void mdiKvoContribuinte::montarBarraStatus() {
    QStatusBar* barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("stbPadrao"));
    setStatusBar(barra);
    m_aviso = new QLabel(barra);
    m_aviso->setObjectName(QStringLiteral("stbPadraoAviso"));
    barra->addWidget(m_aviso, 1);
    auto* data = new QLabel(Servicos::relogio().hoje().toString(QStringLiteral("dd/MM/yyyy")), barra);
    data->setObjectName(QStringLiteral("stbPadraoData"));
    barra->addPermanentWidget(data);
    // The date follows the clock past midnight: it is read again every
    // half minute.
    auto* relogioData = new QTimer(data);
    relogioData->setObjectName(QStringLiteral("tmrData"));
    connect(relogioData, &QTimer::timeout, data,
            [data] { data->setText(Servicos::relogio().hoje().toString(QStringLiteral("dd/MM/yyyy"))); });
    relogioData->start(30000);

    QPointer<QLabel> aviso = m_aviso;
    definirExibidorAvisoStatus([aviso](const QString& texto) {
        if (!aviso) return;
        aviso->setText(texto);
        // The upgrade shows its notices while it works, with no event loop
        // running in between: draw now.
        aviso->repaint();
    });
}

QAction* mdiKvoContribuinte::acao(const char* nome) const {
    return findChild<QAction*>(QString::fromUtf8(nome));
}

QToolButton* mdiKvoContribuinte::botao(const char* nome) const {
    return findChild<QToolButton*>(QString::fromUtf8(nome));
}

void mdiKvoContribuinte::HabilitarVerificarPendencias() {
    const bool ligado = FormularioCarregado(kEditor) && FormularioCarregado(kGravarArquivo);
    botao("cmdVerificarPendencias")->setEnabled(ligado);
    acao("mnuDecVerificarPendencias")->setEnabled(ligado);
}

void mdiKvoContribuinte::definirEstadoEditor(bool editando) {
    for (const char* nome : {"mnuDecNova", "mnuDECAbrir", "mnuDecConfigurarImpressora", "mnuDecImportacaoDados",
                             "mnuDecGravarDeclaracao", "mnuDecEnviarDeclaracao", "mnuDecSair", "mnuCadContribuinte",
                             "mnuRelatorios"})
        acao(nome)->setEnabled(!editando);
    acao("mnuDECFechar")->setEnabled(editando);
    acao("mnuDecVerificarPendencias")->setEnabled(editando);

    botao("cmdNovaDeclaracao")->setEnabled(acao("mnuDecNova")->isEnabled());
    botao("cmdAbrirDeclaracao")->setEnabled(acao("mnuDECAbrir")->isEnabled());
    botao("cmdImprimir")->setEnabled(acao("mnuRelatorios")->isEnabled());
    botao("cmdVerificarPendencias")->setEnabled(acao("mnuDecVerificarPendencias")->isEnabled());
    botao("cmdNovoAlteraContribuinte")->setEnabled(acao("mnuCadContribuinte")->isEnabled());
}

void mdiKvoContribuinte::AtualizarMenuPrincipal(QObject* frm, bool editando) {
    if (!frm) return;
    if (frm->objectName() == kEditor) definirEstadoEditor(editando);

    if (editando)
        m_abertas.insert(frm);
    else
        m_abertas.remove(frm);
    acao("mnuFerramentas")->setEnabled(m_abertas.isEmpty());

    if (frm->objectName() == kGravarArquivo)
        botao("cmdVerificarPendencias")->setEnabled(acao("mnuDecVerificarPendencias")->isEnabled());
}

void mdiKvoContribuinte::abrirMenuDeclaracao() {
    acao("mnuDecVerificarPendencias")->setEnabled(FormularioCarregado(kEditor));
}

QWidget* mdiKvoContribuinte::mostrarFilho(const QString& nome, const std::function<QWidget*()>& criar) {
    if (auto* existente = qobject_cast<QWidget*>(formularioCarregado(nome))) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(existente->parentWidget())) {
            sub->show();
            m_mdi->setActiveSubWindow(sub);
        } else {
            existente->show();
            existente->raise();
            existente->activateWindow();
        }
        return existente;
    }
    QWidget* janela = criar();
    if (janela->objectName().isEmpty()) janela->setObjectName(nome);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    registrarFormulario(janela);
    QMdiSubWindow* sub = m_mdi->addSubWindow(new MolduraFilho(janela));
    sub->show();
    return janela;
}

void mdiKvoContribuinte::abrirRelatorios() {
    mostrarFilho(QStringLiteral("frmSelecionarRelatorio"), [] { return new frmSelecionarRelatorio; });
}

void mdiKvoContribuinte::abrirCadastroContribuinte() {
    mostrarFilho(QStringLiteral("frmContContribuinte"), [] { return new frmContContribuinte; });
}

void mdiKvoContribuinte::fecharDeclaracao() {
    if (auto* editor = qobject_cast<QWidget*>(formularioCarregado(kEditor))) fecharJanela(editor);
}

void mdiKvoContribuinte::configurarImpressora() {
    // The set-up form of the printer dialog, on the program's printer: the
    // printer, its paper and orientation chosen here are what every later
    // preview, print and PDF uses. Cancelling changes nothing.
    PrinterService& impressoras = Servicos::impressoras();
    QPrinter impressora;
    aplicarConfiguracao(impressoras.configuracao(), impressora);
    QPrintDialog dialogo(&impressora, this);
    dialogo.setObjectName(QStringLiteral("dlgConfigurarImpressora"));
    dialogo.setWindowTitle(QStringLiteral("Configurar Impressora"));
    dialogo.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // A fixed border, as the program's own dialogs have.
    dialogo.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // A set-up, not a print: its accepting button says so.
    if (auto* botoes = dialogo.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = botoes->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (Servicos::dialogos().executar(dialogo) == QDialog::Accepted)
        impressoras.definirConfiguracao(configuracaoDe(impressora));
}

void mdiKvoContribuinte::verificarPendenciasMenu() {
    // The check of the declaration open in the editor; without an editor
    // there is no declaration to check.
    const auto* editor = qobject_cast<const frmDecDeclaracao*>(formularioCarregado(kEditor));
    if (!editor) return;
    frmDecVerificarPendencias(this).Exibir(ChavePendenciaEditor(*editor));
}

void mdiKvoContribuinte::verificarPendenciasBotao() {
    if (!FormularioCarregado(kEditor)) {
        // The delivery-file window shows the check of each declaration
        // selected in its list.
        if (QObject* gravar = formularioCarregado(kGravarArquivo))
            QMetaObject::invokeMethod(gravar, "MostraPendencia", Qt::DirectConnection);
        return;
    }
    verificarPendenciasMenu();
}

void mdiKvoContribuinte::closeEvent(QCloseEvent* evento) {
    // Each child is asked first; one that refuses keeps everything open.
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->close()) {
            evento->ignore();
            return;
        }
    }
    evento->accept();
    // Every child has closed: the main window unloads and the database with it.
    FecharBancoDados();
}

}  // namespace kvo
