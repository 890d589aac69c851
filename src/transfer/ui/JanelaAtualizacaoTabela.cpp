/*
 * Base of the table update windows: a drive list, a folder tree and the folder's files with the
 * configured extension, which the subclass imports. A drive change sets the tree's root and
 * m_pasta, then relists; a folder change sets m_pasta, remembers it and relists. "Importar" calls
 * iniciarImportacao, then importarArquivo for each selected file in list order, then
 * concluirImportacao only when no file failed. m_menuAvisado makes sure the constructor's
 * AtualizarMenuPrincipal(true) is answered by exactly one false call, from closeEvent or the
 * destructor.
 */
#include "transfer/ui/JanelaAtualizacaoTabela.h"
#include "core/ui/Moldura.h"
#include "core/ui/EscolhaPasta.h"

#include "core/sessao/Ajuda.h"
#include "core/rules/Arquivos.h"
#include "core/sessao/Formularios.h"
#include "core/ui/IconesBarra.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::ImportarDados;
}  // namespace

JanelaAtualizacaoTabela::JanelaAtualizacaoTabela(const Configuracao& config, QWidget* parent)
    : QWidget(parent), m_config(config) {
    setObjectName(config.nome);
    setWindowTitle(config.legenda);
    setWindowIcon(icones::programa());

    auto* rotulo = new QLabel(config.rotulo, this);
    rotulo->setObjectName(QStringLiteral("lblSelecione"));

    driImportacao = new QComboBox(this);
    driImportacao->setObjectName(QStringLiteral("driImportacao"));
    escolha_pasta::preencherDrives(driImportacao);

    dirImportacao = new QTreeView(this);
    dirImportacao->setObjectName(QStringLiteral("dirImportacao"));
    // The model is owned by this window and is the same one the tree shows; m_pastas maps tree
    // indexes back to paths.
    m_pastas = escolha_pasta::montarPastas(dirImportacao, this);

    filListaImportacao = new QListWidget(this);
    filListaImportacao->setObjectName(QStringLiteral("filListaImportacao"));
    // ExtendedSelection lets several update files be chosen and applied in one "Importar".
    filListaImportacao->setSelectionMode(QAbstractItemView::ExtendedSelection);

    cmdImportar = new QPushButton(QStringLiteral("Importar"), this);
    cmdImportar->setObjectName(QStringLiteral("cmdImportar"));
    cmdImportar->setEnabled(false);
    cmdFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    cmdAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cmdAjuda->setObjectName(QStringLiteral("cmdAjuda"));

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(driImportacao);
    esquerda->addWidget(dirImportacao);
    auto* listas = new QHBoxLayout;
    listas->addLayout(esquerda, 1);
    listas->addWidget(filListaImportacao, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdImportar);
    botoes->addStretch();
    botoes->addWidget(cmdFechar);
    botoes->addWidget(cmdAjuda);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    layout->addLayout(listas);
    layout->addLayout(botoes);
    // Wide enough for the title of its frame; well inside the work area.
    setFixedSize(600, 340);

    setTabOrder(driImportacao, dirImportacao);
    setTabOrder(dirImportacao, filListaImportacao);
    setTabOrder(filListaImportacao, cmdImportar);
    setTabOrder(cmdImportar, cmdFechar);
    setTabOrder(cmdFechar, cmdAjuda);

    connect(driImportacao, &QComboBox::currentIndexChanged, this,
            [this](int i) { executarProtegido([&] { trocarDrive(i); }); });
    // The folder is stored under this window's objectName, which is the key pastaInicial reads
    // when a window of the same name opens again.
    connect(dirImportacao->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (!atual.isValid()) return;
                m_pasta = m_pastas->filePath(atual);
                escolha_pasta::lembrarPasta(objectName(), m_pasta);
                executarProtegido([this] { listarArquivos(); });
            });
    // Any choice that leaves a current file turns "Importar" on, for good.
    connect(filListaImportacao, &QListWidget::itemSelectionChanged, this, [this] {
        // The button is never turned off again; Importar checks for itself that something is
        // selected.
        if (filListaImportacao->currentItem()) cmdImportar->setEnabled(true);
    });
    connect(cmdImportar, &QPushButton::clicked, this, [this] { executarProtegido([this] { Importar(); }); });
    connect(cmdFechar, &QPushButton::clicked, this, &QWidget::close);
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });

    registrarFormulario(this);
    // Loading: "&Ferramentas" goes off while the window is open.
    AtualizarMenuPrincipal(this, true);
    // Set right after the notice, so a later close or destruction sends the matching false notice.
    m_menuAvisado = true;
    // The combo was filled before its signal was connected, so the first drive is applied here by
    // hand; if it cannot be read, aceitarDrive leaves index 0 and the tree has no root set.
    trocarDrive(0);
    // The update files ship in the program's folder.
    escolherPasta(escolha_pasta::pastaInicial(objectName(), Settings::pastaPrograma()));
}

JanelaAtualizacaoTabela::~JanelaAtualizacaoTabela() {
    // Destroyed without closing (the program ending): the menu state still
    // learns that the window is gone.
    if (m_menuAvisado) AtualizarMenuPrincipal(this, false);
}

void JanelaAtualizacaoTabela::escolherPasta(const QString& pasta) {
    // The index is invalid for a folder the model cannot reach; the tree then stays where it is,
    // but m_pasta still takes the folder, and a missing folder lists no files.
    const QModelIndex i = m_pastas->index(pasta);
    if (i.isValid()) {
        // Every ancestor is expanded first, or the item would stay hidden under a collapsed
        // parent.
        for (QModelIndex pai = i.parent(); pai.isValid(); pai = pai.parent()) dirImportacao->expand(pai);
        dirImportacao->expand(i);
        // This fires the currentChanged handler, which already lists the files; the listing below
        // also covers the invalid case and a folder that was already current.
        dirImportacao->setCurrentIndex(i);
        dirImportacao->scrollTo(i);
    }
    m_pasta = pasta;
    listarArquivos();
}

void JanelaAtualizacaoTabela::trocarDrive(int indice) {
    // On refusal the combo is back on the last readable drive, and m_pasta and the tree keep their
    // state.
    if (!escolha_pasta::aceitarDrive(driImportacao, indice, m_ultimoDriveLegivel)) return;
    const QString drive = driImportacao->itemText(indice);
    m_pastas->setRootPath(drive);
    dirImportacao->setRootIndex(m_pastas->index(drive));
    m_pasta = drive;
    listarArquivos();
}

void JanelaAtualizacaoTabela::listarArquivos() {
    filListaImportacao->clear();
    // Sorted by name without regard to case, then kept only if the name ends with the extension,
    // also without regard to case: with ".CNAE", "tabela.cnae" is listed.
    const QStringList arquivos = QDir(m_pasta).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& a : arquivos)
        if (a.endsWith(m_config.extensao, Qt::CaseInsensitive)) filListaImportacao->addItem(a);
}

void JanelaAtualizacaoTabela::Importar() {
    if (filListaImportacao->selectedItems().isEmpty()) {
        msgBox(QStringLiteral("Pelo menos um arquivo deve ser selecionado para importação."), Icone::Critico);
        return;
    }
    iniciarImportacao();
    int falhos = 0;
    // Walking by index rather than through selectedItems keeps the files in list order, which is
    // alphabetical.
    const int total = filListaImportacao->count();
    for (int i = 0; i < total; ++i) {
        const QListWidgetItem* item = filListaImportacao->item(i);
        if (!item || !item->isSelected()) continue;
        const QString caminho = QDir(m_pasta).filePath(item->text());
        // A file removed since listing is reported and skipped; it does not count as a failure, so
        // the success step can still run.
        if (!ExisteArquivo(caminho)) {
            msgBox(m_config.arquivoAusente, Icone::Critico);
            continue;
        }
        if (!importarArquivo(caminho)) ++falhos;
    }
    // A failed file does not undo the others, but it suppresses the final message.
    if (falhos == 0) concluirImportacao();
}

void JanelaAtualizacaoTabela::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    posicionarNaMolduraAoMostrar(this, m_posicionada);
}

void JanelaAtualizacaoTabela::closeEvent(QCloseEvent* evento) {
    // The close is always accepted; clearing the flag keeps the destructor from sending the notice
    // a second time.
    evento->accept();
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
}

}  // namespace kvo
