#include "JanelasDoInicio.h"
#include "core/sessao/Ajuda.h"
#include "core/sessao/AvisoStatus.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "core/sessao/Formularios.h"
#include "app/mdiKvoContribuinte.h"
#include "platform/DocumentoImpressao.h"
#include "platform/Protegido.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/ui/PreviaImpressao.h"
#include "platform/ui/VisualizarImpressao.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <memory>

namespace kvo {
namespace {

// Stands in for the platform shell: it records each URL asked for and answers with `abre`, so
// tests can read which pages were requested without a browser.
class ShellGravado : public ShellService {
public:
    bool abrir(const QUrl& endereco) override {
        // The hook runs before the URL is recorded, so a throwing hook leaves `enderecos`
        // unchanged and the exception reaches the window's handler.
        if (falha) falha();
        enderecos.append(endereco);
        return abre;
    }
    QList<QUrl> enderecos;
    bool abre = true;  // false: no browser can open anything
    // When set, called at the start of every abrir; the error-reporting test sets it to throw.
    std::function<void()> falha;
};

// A child that refuses to close while it has a pending edit.
class FilhoComEdicao : public QWidget {
public:
    // While true, every close event is ignored, so the window and anything waiting on it must stay
    // open.
    bool pendente = true;
    // Counts close events received, accepted or not; the refusal test expects one per close
    // attempt.
    int pedidos = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++pedidos;
        if (pendente) e->ignore();
        else e->accept();
    }
};

// Each test gets a fresh database from DbTest and a shown main window that uses `shell` for
// anything it opens outside the program.
class MainWindowTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Registered before the window is built, so any shell call during construction already
        // goes to the recorder; TearDown unregisters it because `shell` dies with the fixture.
        Shell::definir(&shell);
        // `janela` is a QPointer, so when a test deletes the window, later reads give null instead
        // of a dangling pointer.
        janela = new mdiKvoContribuinte;
        janela->show();
    }
    void TearDown() override {
        test::fecharJanelasDoInicio();
        outras.clear();
        Shell::definir(nullptr);
        // An empty function undoes instalarRelatorErrosBanco, which one test installs.
        definirRelatorErroBanco({});
        DbTest::TearDown();
    }

    QAction* acao(const QString& nome) { return janela->findChild<QAction*>(nome); }
    QToolButton* botao(const QString& nome) { return janela->findChild<QToolButton*>(nome); }
    // Looks for a toolbar button of that name first, then an action. A missing action both fails
    // the expectation and reads as disabled, so a renamed entry cannot pass silently.
    bool ligado(const QString& nome) {
        if (auto* b = botao(nome)) return b->isEnabled();
        QAction* a = acao(nome);
        EXPECT_NE(a, nullptr) << nome.toStdString();
        return a && a->isEnabled();
    }
    // A stand-in window of this name, loaded as a child of the main window.
    QWidget* abrirFilho(const QString& nome) {
        // The factory returns a bare widget; the returned pointer is that widget, and its parent
        // is the QMdiSubWindow holding it.
        return janela->mostrarFilho(nome, [] { return new QWidget; });
    }
    // A stand-in object that reports to the menu state without being loaded.
    QObject* relator(const QString& nome) {
        // operator[] inserts an empty pointer the first time a name is used, so later steps naming
        // the same window report through the same object.
        auto& o = outras[nome];
        if (!o) {
            o = std::make_unique<QObject>();
            o->setObjectName(nome);
        }
        return o.get();
    }

    QPointer<mdiKvoContribuinte> janela;
    ShellGravado shell;
    std::map<QString, std::unique_ptr<QObject>> outras;
};

// One row of the flattened menu tree; `nivel` is the depth, 0 for the menu bar itself.
struct Entrada {
    QString nome;
    QString legenda;
    QString atalho;
    bool visivel;
    bool ligada;
    int nivel;
};

// Walks the tree depth first, adding each action before its submenu's actions. For example,
// mnuFerramentas (0) is followed by mnuFerCopiaSeguranca (1), then its mnuFerSalvar and
// mnuFerRestaurar (2), before mnuFerDadosContribuinte (1).
void listar(const QList<QAction*>& acoes, int nivel, QList<Entrada>& saida) {
    for (QAction* a : acoes) {
        // Separators are recorded with "-" as their caption, so the table can list them by
        // position without a caption.
        saida.append({a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(),
                      a->shortcut().toString(), a->isVisible(), a->isEnabled(), nivel});
        if (a->menu()) listar(a->menu()->actions(), nivel + 1, saida);
    }
}

TEST_F(MainWindowTest, MenusNaOrdemComLegendasAtalhosEEstados) {
    const QList<Entrada> esperadas = {
        {"mnuDeclaracao", "&Declaração", "", true, true, 0},
        {"mnuDecNova", "Nova...", "Ctrl+N", true, true, 1},
        {"mnuDECAbrir", "Abrir...", "Ctrl+A", true, true, 1},
        {"mnuDECFechar", "Fechar", "", true, false, 1},
        {"mnuDecSep1", "-", "", true, true, 1},
        {"mnuDecConfigurarImpressora", "Configurar Impressora...", "", true, true, 1},
        {"mnuDecSep2", "-", "", true, true, 1},
        {"mnuDecImportacaoDados", "Importar Documentos Fiscais...", "", false, false, 1},
        {"mnuDecVerificarPendencias", "Verificar Pendências...", "", true, false, 1},
        {"mnuDecGravarDeclaracao", "Gravar Declaração para Envio...", "", true, true, 1},
        {"mnuDecEnviarDeclaracao", "Enviar Declaração", "", true, true, 1},
        {"frmDecProtocolo", "Imprimir Protocolo de Recebimento...", "", true, true, 1},
        {"mnuArqSep2", "-", "", true, true, 1},
        {"mnuDecSair", "Sair", "", true, true, 1},
        {"mnuCadastro", "&Cadastros", "", true, true, 0},
        {"mnuCadContador", "Contador", "", true, true, 1},
        {"mnuCadContribuinte", "Contribuinte", "", true, true, 1},
        {"mnuCadPrestador", "Prestador", "", true, true, 1},
        {"mnuCadGráfica", "Gráfica", "", false, false, 1},
        {"mnuRelatorios", "&Relatórios", "", true, true, 0},
        {"mnuFerramentas", "&Ferramentas", "", true, true, 0},
        {"mnuFerCopiaSeguranca", "Cópia de Segurança", "", true, true, 1},
        {"mnuFerSalvar", "Salvar cópia de Segurança", "", true, true, 2},
        {"mnuFerRestaurar", "Restaurar cópia de Segurança", "", true, true, 2},
        {"mnuFerDadosContribuinte", "Dados do Contribuinte", "", true, true, 1},
        {"mnuFerExpContribuinte", "Exportar Dados do Contribuinte", "", true, true, 2},
        {"mnuFerImpContribuinte", "Importar Dados do Contribuinte", "", true, true, 2},
        {"mnuImportacao", "Importação", "", true, true, 1},
        {"mnuImpAtualizarCNAE", "Atualizar CNAE", "", true, true, 2},
        {"mnuImpAtualizarFeriados", "Atualizar Feriados", "", true, true, 2},
        {"mnuFerCompactarReparar", "Compactar/Reparar Banco de Dados", "", true, true, 1},
        {"mnuAjuda", "&Ajuda", "", true, true, 0},
        {"mnuTopicosAjuda", "Tópicos", "", true, true, 1},
        {"mnuAjudaSep1", "-", "", true, true, 1},
        {"mnuAjuSobre", "Sobre...", "", true, true, 1},
    };
    // The expected table, in menu order, also fixes which entries start hidden or disabled.
    QList<Entrada> reais;
    listar(janela->menuBar()->actions(), 0, reais);
    // The size is asserted first so the loop never indexes past `reais`; a missing or extra entry
    // shows up here before any row-by-row mismatch.
    ASSERT_EQ(reais.size(), esperadas.size());
    for (int i = 0; i < esperadas.size(); ++i) {
        const auto& e = esperadas[i];
        const auto& r = reais[i];
        // Labels every failure in this row with the expected name, so a shifted row is easy to
        // spot.
        SCOPED_TRACE(e.nome.toStdString());
        EXPECT_EQ(r.nome, e.nome);
        EXPECT_EQ(r.legenda, e.legenda);
        EXPECT_EQ(r.atalho, e.atalho);
        EXPECT_EQ(r.visivel, e.visivel);
        EXPECT_EQ(r.ligada, e.ligada);
        EXPECT_EQ(r.nivel, e.nivel);
    }
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("KVO - Quarvelo"));
}

TEST_F(MainWindowTest, BotoesDaBarraComDicasEBarraDeStatus) {
    const std::pair<const char*, const char*> botoes[] = {
        {"cmdNovaDeclaracao", "Nova Declaração"},
        {"cmdAbrirDeclaracao", "Abrir Declaração"},
        {"cmdVerificarPendencias", "Verificar Pendências"},
        {"cmdNovoAlteraContribuinte", "Criar Novo/Alterar Contribuinte"},
        {"cmdImprimir", "Relatórios"},
    };
    // The x positions must strictly increase, which checks that the toolbar order matches the
    // table.
    int anterior = -1;
    for (const auto& [nome, dica] : botoes) {
        QToolButton* b = botao(QString::fromUtf8(nome));
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(dica));
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_GT(b->x(), anterior) << nome << " is out of order";
        anterior = b->x();
        // Only the pending-checks button starts disabled, matching its disabled menu entry.
        EXPECT_EQ(b->isEnabled(), QByteArray(nome) != "cmdVerificarPendencias") << nome;
    }

    auto* status = janela->findChild<QStatusBar*>(QStringLiteral("stbPadrao"));
    ASSERT_NE(status, nullptr);
    auto* aviso = status->findChild<QLabel*>(QStringLiteral("stbPadraoAviso"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->text(), QString());
    // mostrarAvisoStatus is a free function that reaches the main window's status label; an empty
    // string clears it again.
    mostrarAvisoStatus(QStringLiteral("Atualizando tabela CNAE..."));
    EXPECT_EQ(aviso->text(), QStringLiteral("Atualizando tabela CNAE..."));
    mostrarAvisoStatus(QString());
    EXPECT_EQ(aviso->text(), QString());
}

TEST_F(MainWindowTest, AtualizarMenuPrincipal) {
    // Entries and buttons the rules touch; each case names those left off.
    // (The hidden "Importar Documentos Fiscais..." is left out: a hidden
    // action always reads as disabled.)
    const QStringList acompanhados = {
        "mnuDecNova", "mnuDECAbrir", "mnuDECFechar", "mnuDecConfigurarImpressora", "mnuDecVerificarPendencias", "mnuDecGravarDeclaracao", "mnuDecEnviarDeclaracao", "mnuDecSair",
        "mnuCadContribuinte", "mnuRelatorios", "mnuFerramentas", "cmdNovaDeclaracao", "cmdAbrirDeclaracao",
        "cmdVerificarPendencias", "cmdNovoAlteraContribuinte", "cmdImprimir"};
    // Off when no window has reported anything.
    const QStringList inicial = {"mnuDECFechar", "mnuDecVerificarPendencias",
                                 "cmdVerificarPendencias"};
    // With the declaration editor open, these are off. Among the tracked names only Fechar and
    // both pending-check controls stay on, which is the reverse of `inicial`.
    const QStringList comEditor = {"mnuDecNova", "mnuDECAbrir", "mnuDecConfigurarImpressora",
                                   "mnuDecGravarDeclaracao", "mnuDecEnviarDeclaracao",
                                   "mnuDecSair", "mnuCadContribuinte", "mnuRelatorios", "mnuFerramentas",
                                   "cmdNovaDeclaracao", "cmdAbrirDeclaracao", "cmdNovoAlteraContribuinte",
                                   "cmdImprimir"};
    using Passo = std::pair<QString, bool>;
    struct Caso {
        const char* nome;
        QList<Passo> passos;
        // Runs just before the last report, to mimic a window that changes a control on its own.
        std::function<void()> antes;  // state a window sets by itself
        QStringList desligados;
    };
    const QString editor = QStringLiteral("frmDecDeclaracao");
    const QString gravar = QStringLiteral("frmGravarArquivo");
    const QString contador = QStringLiteral("frmCadContador");
    const QString prestador = QStringLiteral("frmCadPrestador");
    const QString compensacao = QStringLiteral("frmDecCompensacao");
    // Takes `a` by value, so the shared lists stay untouched.
    const auto mais = [](QStringList a, const QStringList& b) { return a + b; };
    // Cadastro windows are counted per name. Closing one while another is still open keeps
    // Ferramentas off, and a repeated close of the same name does not count against the one still
    // open. The delivery-file cases check that the pending-checks button is overwritten to match
    // its menu entry, whatever `antes` set.
    const Caso casos[] = {
        {"nada aberto", {}, nullptr, inicial},
        {"editor abre", {{editor, true}}, nullptr, comEditor},
        {"editor abre e fecha: o ferramentas volta", {{editor, true}, {editor, false}}, nullptr,
         {"mnuDECFechar", "mnuDecVerificarPendencias", "cmdVerificarPendencias"}},
        {"editor, compensação abre e fecha: ferramentas segue desligado",
         {{editor, true}, {compensacao, true}, {compensacao, false}}, nullptr, comEditor},
        {"dois cadastros abrem e um fecha", {{contador, true}, {prestador, true}, {contador, false}}, nullptr,
         mais(inicial, {"mnuFerramentas"})},
        {"o segundo cadastro também fecha",
         {{contador, true}, {prestador, true}, {contador, false}, {prestador, false}}, nullptr, inicial},
        {"fechar duas vezes não muda nada", {{contador, true}, {contador, false}, {contador, false}}, nullptr,
         inicial},
        {"fechar duas vezes com outro aberto",
         {{contador, true}, {prestador, true}, {contador, false}, {contador, false}}, nullptr,
         mais(inicial, {"mnuFerramentas"})},
        {"fechar quem nunca abriu", {{prestador, false}}, nullptr, inicial},
        {"gravar arquivo sem editor: o botão segue o menu (desligado)", {{gravar, true}},
         [this] { botao("cmdVerificarPendencias")->setEnabled(true); },
         mais(inicial, {"mnuFerramentas"})},
        {"gravar arquivo com editor: o botão segue o menu (ligado)", {{editor, true}, {gravar, true}},
         [this] { botao("cmdVerificarPendencias")->setEnabled(false); }, comEditor},
        {"gravar arquivo fecha com o editor aberto", {{editor, true}, {gravar, true}, {gravar, false}},
         [this] { botao("cmdVerificarPendencias")->setEnabled(false); }, comEditor},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a new window and new reporters, so counts and enabled states from
        // the previous case cannot leak in. This window is never shown, and TearDown finds it
        // through the QPointer.
        delete janela.data();
        outras.clear();
        janela = new mdiKvoContribuinte;
        for (int i = 0; i < c.passos.size(); ++i) {
            // The window's own changes come right before its last report.
            if (c.antes && i == c.passos.size() - 1) c.antes();
            // Each step reports as if the named window had loaded (true) or unloaded (false).
            AtualizarMenuPrincipal(relator(c.passos[i].first), c.passos[i].second);
        }
        // Every tracked control must be on exactly when the case does not list it as off.
        for (const QString& nome : acompanhados)
            EXPECT_EQ(ligado(nome), !c.desligados.contains(nome)) << nome.toStdString();
    }
}

// Opening the Declaração menu enables its pending-checks entry once the editor is loaded, but
// leaves the toolbar button alone. HabilitarVerificarPendencias needs both the editor and the
// delivery-file window, and it sets the entry and the button together.
TEST_F(MainWindowTest, MenuDeclaracaoEHabilitarVerificarPendencias) {
    QMenu* menu = janela->findChild<QMenu*>(QStringLiteral("mnuDeclaracao"));
    ASSERT_NE(menu, nullptr);
    QAction* verificar = acao(QStringLiteral("mnuDecVerificarPendencias"));

    // aboutToShow is emitted directly, since the menu's state is refreshed by that signal rather
    // than by opening it.
    emit menu->aboutToShow();
    EXPECT_FALSE(verificar->isEnabled());

    QWidget* editor = abrirFilho(QStringLiteral("frmDecDeclaracao"));
    emit menu->aboutToShow();
    EXPECT_TRUE(verificar->isEnabled());
    EXPECT_FALSE(botao(QStringLiteral("cmdVerificarPendencias"))->isEnabled()) << "the menu rule changes only the entry";

    janela->HabilitarVerificarPendencias();
    EXPECT_FALSE(verificar->isEnabled()) << "needs the delivery-file window too";
    abrirFilho(QStringLiteral("frmGravarArquivo"));
    janela->HabilitarVerificarPendencias();
    EXPECT_TRUE(verificar->isEnabled());
    EXPECT_TRUE(botao(QStringLiteral("cmdVerificarPendencias"))->isEnabled());

    EXPECT_TRUE(FormularioCarregado(QStringLiteral("frmDecDeclaracao")));
    // Lookup by name is case-sensitive, and the main window itself counts as loaded.
    EXPECT_FALSE(FormularioCarregado(QStringLiteral("frmdecdeclaracao")));
    EXPECT_TRUE(FormularioCarregado(QStringLiteral("mdiKvoContribuinte")));
    // Deleting the sub-window that holds the editor is enough to unload it.
    delete editor->parentWidget();
    EXPECT_FALSE(FormularioCarregado(QStringLiteral("frmDecDeclaracao")));
}

// Asking twice for the same name reuses the first widget: the factory runs once, only one
// sub-window exists, and it becomes the active one.
TEST_F(MainWindowTest, CadaJanelaExisteUmaVez) {
    int criadas = 0;
    auto fabrica = [&criadas] {
        ++criadas;
        return new QWidget;
    };
    QWidget* primeira = janela->mostrarFilho(QStringLiteral("frmCadContador"), fabrica);
    QWidget* segunda = janela->mostrarFilho(QStringLiteral("frmCadContador"), fabrica);
    EXPECT_EQ(primeira, segunda);
    EXPECT_EQ(criadas, 1);
    EXPECT_EQ(janela->areaMdi()->subWindowList().size(), 1);
    EXPECT_EQ(janela->areaMdi()->activeSubWindow(), primeira->parentWidget());
}

TEST_F(MainWindowTest, FilhoQueSeFechaDescarrega) {
    QWidget* filho = abrirFilho(QStringLiteral("frmCadPrestador"));
    EXPECT_TRUE(filho->close());
    // Closing schedules deletion; flushing deferred deletes destroys the sub-window now, so the
    // unload checks see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FormularioCarregado(QStringLiteral("frmCadPrestador")));
    EXPECT_TRUE(janela->areaMdi()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, FecharFechaOEditor) {
    QWidget* editor = abrirFilho(QStringLiteral("frmDecDeclaracao"));
    auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Fechar starts disabled; reporting the editor as open turns it on, so the trigger below
    // reaches the editor.
    AtualizarMenuPrincipal(editor, true);
    acao(QStringLiteral("mnuDECFechar"))->trigger();
    EXPECT_FALSE(sub->isVisible());
}

// The Tópicos entry and ExibirAjuda both open the same help document under pasta(), each with its
// own fragment. The menu's URL is recorded first.
TEST_F(MainWindowTest, AjudaAbreODocumentoNoTopico) {
    acao(QStringLiteral("mnuTopicosAjuda"))->trigger();
    ExibirAjuda(TopicoAjuda::Indice);
    ExibirAjuda(TopicoAjuda::AbrirDeclaracao);
    ASSERT_EQ(shell.enderecos.size(), 3);
    const QString documento = QUrl::fromLocalFile(pasta() + QStringLiteral("/KVOHelp.html")).toString();
    EXPECT_EQ(shell.enderecos[0].toString(), documento + QStringLiteral("#topico-20"));
    EXPECT_EQ(shell.enderecos[1].toString(), documento + QStringLiteral("#indice"));
    EXPECT_EQ(shell.enderecos[2].toString(), documento + QStringLiteral("#topico-7"));
}

// Cancelling the printer dialog keeps the previous orientation, which the first case shows to be
// portrait. An accepted dialog applies the orientation chosen in it.
TEST_F(MainWindowTest, ConfigurarImpressoraEscolheAImpressoraDaProximaVisualizacao) {
    struct Caso {
        int resposta;
        QPageLayout::Orientation escolhida;
        QPageLayout::Orientation depois;
    };
    const Caso casos[] = {
        {QDialog::Rejected, QPageLayout::Landscape, QPageLayout::Portrait},  // cancelled: nothing changes
        {QDialog::Accepted, QPageLayout::Landscape, QPageLayout::Landscape},
        {QDialog::Accepted, QPageLayout::Portrait, QPageLayout::Portrait},
    };
    FixedPrinters impressoras(1);
    Servicos::definirImpressoras(&impressoras);
    for (const Caso& caso : casos) {
        test::ScriptedDialogs dialogos;
        QString aberto;
        // Any other dialog is rejected. The chosen orientation is set on the dialog's printer
        // before the answer is returned, so only an accepted dialog's change is kept.
        dialogos.onDialog([&](QDialog& d) {
            auto* configurar = qobject_cast<QPrintDialog*>(&d);
            if (!configurar) return int(QDialog::Rejected);
            aberto = d.objectName();
            configurar->printer()->setPageOrientation(caso.escolhida);
            return caso.resposta;
        });
        acao(QStringLiteral("mnuDecConfigurarImpressora"))->trigger();
        EXPECT_EQ(aberto, QStringLiteral("dlgConfigurarImpressora"));
        EXPECT_EQ(impressoras.configuracao().orientacao, caso.depois);

        // The next document and its preview are on that printer's pages.
        DocumentoImpressao doc;
        doc.iniciarDocumento();
        doc.paragrafo(QStringLiteral("Notas Fiscais Utilizadas"));
        doc.finalizarDocumento();
        // A landscape page is wider than it is tall, so the page size reveals the orientation in
        // use.
        EXPECT_EQ(doc.larguraPagina() > doc.alturaPagina(), caso.depois == QPageLayout::Landscape);
        // Starts as the opposite of what is expected, so the check fails if no preview holding a
        // PreviaImpressao appears.
        QPageLayout::Orientation vista = caso.depois == QPageLayout::Portrait ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait;
        dialogos.onDialog([&](QDialog& d) {
            if (auto* previa = d.findChild<PreviaImpressao*>()) vista = previa->orientacao();
            return int(QDialog::Rejected);
        });
        visualizar(doc);
        EXPECT_EQ(vista, caso.depois);
    }
    Servicos::definirImpressoras(nullptr);
}

TEST_F(MainWindowTest, FalhaNumTratadorEhRelatadaNaCaixaDeErros) {
    // Routes errors raised in handlers to the message box that `msgs` scripts.
    instalarRelatorErrosBanco();
    // A number the shipped table has no text for.
    db().execute(QStringLiteral("DELETE FROM ErroAplicacao WHERE cdErro = 2500"));
    // The exception is thrown inside the help action's handler, so it has to be caught and
    // reported there.
    shell.falha = [] { throw DbError(2500, QStringLiteral("engine failure")); };
    msgs.expect(QStringLiteral(
        "Ocorreram os seguintes erros: \r2500: (Base de dados KVO)\r"
        "Encerre a aplicação e tente novamente. Persistindo o erro envie um e-mail para \r"
        "suporte@teste.invalid ou entre em contato com o suporte do Sistema KVO."));
    acao(QStringLiteral("mnuTopicosAjuda"))->trigger();

    shell.falha = [] { throw std::runtime_error("falhou"); };
    // An ordinary exception is shown with its what() text as the whole message, and the window
    // stays up afterwards.
    msgs.expect(QStringLiteral("falhou"));
    acao(QStringLiteral("mnuTopicosAjuda"))->trigger();
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(MainWindowTest, FilhoQueRecusaMantemTudoAberto) {
    auto* filho = dynamic_cast<FilhoComEdicao*>(
        janela->mostrarFilho(QStringLiteral("frmContContribuinte"), [] { return new FilhoComEdicao; }));
    ASSERT_NE(filho, nullptr);
    // Reporting the contributor window as open is what turns Ferramentas off, checked below.
    AtualizarMenuPrincipal(filho, true);

    // The child refuses, so the main window's close fails, and neither it nor the database shuts
    // down.
    EXPECT_FALSE(janela->close());
    EXPECT_EQ(filho->pedidos, 1);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(filho->isVisible());
    EXPECT_TRUE(GdbBancoDados) << "the database stays open";
    EXPECT_NO_THROW(db().scalar(QStringLiteral("SELECT count(*) FROM AtualizaDados")));
    EXPECT_FALSE(acao(QStringLiteral("mnuFerramentas"))->isEnabled());

    // "Sair" asks the same way.
    acao(QStringLiteral("mnuDecSair"))->trigger();
    // Sair sends the child a second close request through the same path as closing the window.
    EXPECT_EQ(filho->pedidos, 2);
    EXPECT_TRUE(janela->isVisible());

    filho->pendente = false;
    // Once the child accepts, the close goes through and the global database handle is cleared.
    EXPECT_TRUE(janela->close());
    EXPECT_FALSE(GdbBancoDados) << "the database closes when the main window unloads";
}

TEST_F(MainWindowTest, EnviarDeclaracaoAbreAPaginaUmaVezPorEscolha) {
    // Two rounds check that every choice opens the page once, and that the send window unloads
    // each time after events and deferred deletes are flushed.
    for (int vez = 1; vez <= 2; ++vez) {
        msgs.expect("A página para Tarnsmissão do Arquivo da KVO foi aberta no seu Navegador (Browser) de Internet. "
                    "Favor Verificar!");
        acao("mnuDecEnviarDeclaracao")->trigger();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shell.enderecos.size(), vez);
        EXPECT_EQ(msgs.last().titulo, "Atenção");
        EXPECT_EQ(msgs.last().icone, Icone::Informacao);
        EXPECT_FALSE(FormularioCarregado("frmEnvioKVOWeb"));
    }
    EXPECT_EQ(shell.enderecos.last().scheme(), "https");
    EXPECT_TRUE(shell.enderecos.last().path().endsWith("/WebsiteV2/Sistemas/KVO/Modulos/Upload/UploadKVOFrm.aspx"));
}

// With no browser to take the page, the notice says so instead of claiming
// it was opened, and gives the address as text the user can copy.
TEST_F(MainWindowTest, EnviarDeclaracaoSemNavegadorDaOEnderecoParaCopiar) {
    // Every abrir now reports failure, but the URL is still recorded.
    shell.abre = false;
    msgs.expectContains("Não foi possível abrir a página para Transmissão do Arquivo da KVO");
    acao("mnuDecEnviarDeclaracao")->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs.verify();
    ASSERT_EQ(shell.enderecos.size(), 1);
    const Mensagem& aviso = msgs.last();
    // The notice must end with the exact address that was tried, shown as selectable text so it
    // can be copied.
    EXPECT_TRUE(aviso.texto.endsWith(shell.enderecos.first().toString())) << aviso.texto.toStdString();
    EXPECT_FALSE(aviso.texto.contains("foi aberta"));
    EXPECT_TRUE(aviso.textoSelecionavel);
    EXPECT_EQ(aviso.icone, Icone::Exclamacao);
    EXPECT_FALSE(FormularioCarregado("frmEnvioKVOWeb"));
}

TEST_F(MainWindowTest, FerramentasESobreAbremSuasJanelas) {
    test::ScriptedDialogs dialogos;
    QStringList abertas;
    // One handler is queued per expected dialog. Each rejects, so nothing is saved, restored or
    // shown for longer than needed.
    for (int i = 0; i < 3; ++i)
        dialogos.onDialog([&](QDialog& d) {
            abertas << d.objectName() + ":" + d.windowTitle();
            return int(QDialog::Rejected);
        });
    acao("mnuFerSalvar")->trigger();
    acao("mnuFerRestaurar")->trigger();
    acao("mnuAjuSobre")->trigger();
    EXPECT_EQ(abertas, QStringList({"frmRestaurarSalvarCopiaSeguranca:Salvar Cópia de Segurança",
                                    "frmRestaurarSalvarCopiaSeguranca:Restaurar Cópia de Segurança",
                                    "frmSobre:Sobre KVO - Quarvelo"}));
    // Compacting ends with this message and leaves the database open again.
    msgs.expect("Banco de dados Compactado/Reparado com sucesso.");
    acao("mnuFerCompactarReparar")->trigger();
    EXPECT_TRUE(GdbBancoDados);
}

}  // namespace
}  // namespace kvo

namespace kvo {
namespace {

// The sending page from the settings is handed to the browser only when it
// is an https address; otherwise a message says the setting is wrong. While
// the notice is up, the window behind it has a fixed frame with the
// program's icon and its whole caption.
TEST_F(MainWindowTest, EnderecoDeEnvioSoHttps) {
    const struct {
        QString endereco;
        bool abre;
    } casos[] = {
        {"https://www.financas.quarvelo.gov.br/WebsiteV2/Sistemas/KVO/Modulos/Upload/UploadKVOFrm.aspx", true},
        {"http://www.financas.quarvelo.gov.br/WebsiteV2/Sistemas/KVO/Modulos/Upload/UploadKVOFrm.aspx", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"", false},
    };
    // The address is written to the settings before each trigger. `enderecos` is cleared so the
    // count below covers this case alone.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.endereco.toStdString());
        Settings::gravar(QStringLiteral("Envio/Endereco"), c.endereco);
        shell.enderecos.clear();
        if (c.abre)
            msgs.expectContains("foi aberta no seu Navegador");
        else
            msgs.expect("O endereço da página de envio informado no arquivo KVO.ini não é válido. Ele deve ser um "
                        "endereço seguro, iniciado por \"https://\". Verifique a configuração.");
        acao("mnuDecEnviarDeclaracao")->trigger();
        // The send window's frame still exists when the trigger returns, so its look is checked
        // before events are processed.
        auto* moldura = janela->areaMdi()->subWindowList().value(0);
        ASSERT_NE(moldura, nullptr);
        EXPECT_FALSE(moldura->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(moldura->windowIcon().isNull());
        // The frame must be wider than its caption text plus a margin, so the whole caption shows.
        EXPECT_GE(moldura->width(), moldura->fontMetrics().horizontalAdvance(QStringLiteral("Envio KVO WEB")) + 60);
        QCoreApplication::processEvents();
        // Processing events and then deferred deletes lets the send window finish and unload
        // before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        msgs.verify();
        EXPECT_EQ(shell.enderecos.size(), c.abre ? 1 : 0);
        EXPECT_FALSE(FormularioCarregado("frmEnvioKVOWeb"));
    }
}

// The status-bar date follows the clock past midnight.
TEST_F(MainWindowTest, DataDaBarraDeStatusPassaAMeiaNoite) {
    // The test clock starts a few seconds before midnight, and the new window reads its date once
    // at construction.
    test::RelogioDoTeste relogio(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 50)));
    auto* outra = new mdiKvoContribuinte;
    auto* data = outra->findChild<QLabel*>(QStringLiteral("stbPadraoData"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "09/03/2024");
    // Moving the clock to just after midnight changes nothing until the timer fires.
    relogio.definir(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 20)));
    auto* temporizador = outra->findChild<QTimer*>(QStringLiteral("tmrData"));
    ASSERT_NE(temporizador, nullptr);
    EXPECT_TRUE(temporizador->isActive());
    // A check at least once a minute keeps a stale date short-lived.
    EXPECT_LE(temporizador->interval(), 60000);
    // Emitting timeout directly runs the refresh now instead of waiting for the interval.
    QMetaObject::invokeMethod(temporizador, "timeout");
    EXPECT_EQ(data->text(), "10/03/2024");
    // This window is created outside the fixture, so the test deletes it itself.
    delete outra;
}

}  // namespace
}  // namespace kvo
