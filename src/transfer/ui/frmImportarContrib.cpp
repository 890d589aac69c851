/*
 * The import window: a drive box and a folder tree pick a folder, the folder's export files are
 * listed as rows to tick, and the ticked ones are imported. The constructor, a drive change and a
 * click in the tree all end in escolherPasta, which stores m_pasta, moves the tree to it without
 * re-entering its own handler, rebuilds the list and sets the buttons. A hidden list keeps the
 * folder's file names in order. Each row stores its position there, and caminhoArquivo turns that
 * position back into a path. The menu call made at construction is undone once, at close, under
 * m_menuAvisado.
 */
#include "transfer/ui/frmImportarContrib.h"

#include "core/sessao/Ajuda.h"
#include "core/rules/Arquivos.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/EscolhaPasta.h"
#include "core/ui/IconesBarra.h"
#include "core/ui/Moldura.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "transfer/ImportarContribuinte.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kvo {

namespace {
constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::ImportarDados;
// Each row keeps, under this role, its file's position in filListaImportacao. Some files are left
// out of the list, so that position can differ from the row number.
constexpr int kPapelIndice = Qt::UserRole;
}  // namespace

frmImportarContrib::frmImportarContrib(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmImportarContrib"));
    setWindowTitle(QStringLiteral("Importação de Contribuintes"));

    driImportacao = new QComboBox(this);
    driImportacao->setObjectName(QStringLiteral("driImportacao"));
    escolha_pasta::preencherDrives(driImportacao);

    dirImportacao = new QTreeView(this);
    dirImportacao->setObjectName(QStringLiteral("dirImportacao"));
    m_pastas = escolha_pasta::montarPastas(dirImportacao, this);
    dirImportacao->setFixedWidth(px(3300));
    driImportacao->setFixedWidth(px(3300));
    // Folders load as they are opened: the chosen one is shown once it is there.
    connect(m_pastas, &QFileSystemModel::directoryLoaded, this, [this] {
        if (dirImportacao->currentIndex().isValid()) dirImportacao->scrollTo(dirImportacao->currentIndex());
    });

    filListaImportacao = new QListWidget(this);
    filListaImportacao->setObjectName(QStringLiteral("filListaImportacao"));
    // Never shown: it holds the names arquivosImportacao returned, in the order the stored indices
    // refer to.
    filListaImportacao->hide();

    lblSelecione = new QLabel(QStringLiteral("Selecione os contribuintes que deseja importar."), this);
    lblSelecione->setObjectName(QStringLiteral("lblSelecione"));

    lstImportacao = new QTreeWidget(this);
    lstImportacao->setObjectName(QStringLiteral("lstImportacao"));
    lstImportacao->setRootIsDecorated(false);
    lstImportacao->setItemsExpandable(false);
    lstImportacao->setUniformRowHeights(true);
    lstImportacao->setSelectionMode(QAbstractItemView::SingleSelection);
    lstImportacao->setHeaderLabels({QStringLiteral("CNPJ"), QStringLiteral("INM"), QStringLiteral("Última Compet."),
                                    QStringLiteral("Primeira Compet."), QStringLiteral("Data Exportação"),
                                    QStringLiteral("Razão Social")});
    lstImportacao->header()->setSectionsMovable(false);
    lstImportacao->header()->setStretchLastSection(true);

    // The folder's other files, and why they are not listed.
    lblForaDaLista = new QLabel(this);
    lblForaDaLista->setObjectName(QStringLiteral("lblForaDaLista"));
    lblForaDaLista->setWordWrap(true);
    lblForaDaLista->hide();
    // The first five columns fit their contents; the sixth, the razão social, takes the rest of
    // the width because the last section stretches.
    for (int c = 0; c < 5; ++c) lstImportacao->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    cmdImportar = botao("cmdImportar", QStringLiteral("Importar"));
    cmdSelTodos = botao("cmdSelTodos", QStringLiteral("Selecionar Todos"));
    cmdSelNenhum = botao("cmdSelNenhum", QStringLiteral("Limpar Seleção"));
    cmdFechar = botao("cmdFechar", QStringLiteral("Fechar"));
    cmdAjuda = botao("cmdAjuda", QStringLiteral("Ajuda"));
    // Off until a row is ticked; atualizarImportar decides it from then on.
    cmdImportar->setEnabled(false);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(driImportacao);
    esquerda->addWidget(dirImportacao);
    auto* direita = new QVBoxLayout;
    direita->addWidget(lblSelecione);
    direita->addWidget(lstImportacao);
    direita->addWidget(lblForaDaLista);
    auto* listas = new QHBoxLayout;
    listas->addLayout(esquerda);
    listas->addLayout(direita, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdImportar);
    botoes->addWidget(cmdSelTodos);
    botoes->addWidget(cmdSelNenhum);
    botoes->addStretch();
    botoes->addWidget(cmdFechar);
    botoes->addWidget(cmdAjuda);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listas);
    layout->addLayout(botoes);
    layout->addWidget(filListaImportacao);
    // Its full width where the work area has room; on a narrower screen as
    // wide as the work area (see caberNaArea), its buttons in reach.
    setFixedSize(px(17250), px(6000));

    setTabOrder(driImportacao, dirImportacao);
    setTabOrder(dirImportacao, lstImportacao);
    setTabOrder(lstImportacao, cmdImportar);
    setTabOrder(cmdImportar, cmdSelTodos);
    setTabOrder(cmdSelTodos, cmdSelNenhum);
    setTabOrder(cmdSelNenhum, cmdFechar);
    setTabOrder(cmdFechar, cmdAjuda);

    connect(driImportacao, &QComboBox::currentIndexChanged, this, [this](int i) { trocarDrive(i); });
    connect(dirImportacao->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (!atual.isValid()) return;
                // Stored under the window's object name, so pastaInicial can start the next
                // opening in this folder.
                escolha_pasta::lembrarPasta(objectName(), m_pastas->filePath(atual));
                escolherPasta(m_pastas->filePath(atual));
            });
    // itemChanged also fires when a tick changes, which keeps the Importar button in step with the
    // ticks; the list blocks it while it is being filled.
    connect(lstImportacao, &QTreeWidget::itemChanged, this, [this] { atualizarImportar(); });
    connect(cmdImportar, &QPushButton::clicked, this, [this] { importar(); });
    connect(cmdSelTodos, &QPushButton::clicked, this, [this] { selecionarTodos(); });
    connect(cmdSelNenhum, &QPushButton::clicked, this, [this] { limparSelecao(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { close(); });
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);
    connect(cmdAjuda, &QPushButton::clicked, this, [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });

    // Loading: the tools menu is off while the window is open; the list
    // shows the current folder.
    AtualizarMenuPrincipal(this, true);
    m_menuAvisado = true;
    const QString atual = escolha_pasta::pastaInicial(objectName(), QDir::homePath());
    // The drive entry whose text matches the root of the starting folder; findText gives -1 when
    // none matches, and the first drive is taken.
    const int drive = driImportacao->findText(QStorageInfo(atual).rootPath());
    {
        // Blocked so trocarDrive does not run here and jump to the drive's root before the
        // remembered folder is chosen.
        const QSignalBlocker bloqueio(driImportacao);
        driImportacao->setCurrentIndex(drive < 0 ? 0 : drive);
    }
    // Seeds the index handed to aceitarDrive on each later drive change.
    m_ultimoDriveLegivel = driImportacao->currentIndex();
    m_pastas->setRootPath(driImportacao->currentText());
    dirImportacao->setRootIndex(m_pastas->index(driImportacao->currentText()));
    escolherPasta(atual);
}

void frmImportarContrib::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Only the first show places the window; later shows keep wherever it was.
    if (m_posicionada) return;
    m_posicionada = true;
    // The frame is set up once the MDI area has shown it.
    QTimer::singleShot(0, this, [this] {
        caberNaArea();
        posicionarNaMoldura(this, icones::programa());
    });
}

void frmImportarContrib::caberNaArea() {
    auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!moldura || !moldura->mdiArea()) return;
    // The frame's borders around the window, and the work area's width.
    const int bordas = std::max(0, moldura->width() - width());
    const int area = moldura->mdiArea()->viewport()->width();
    // Narrower than this the list of files has no room for its columns.
    const int minima = px(10500);
    // Clamped between the minimum and the full width: if px(17250) were 1150 and px(10500) 700, a
    // 900-wide area with 10 of borders gives min(1150, 890) = 890, and max(700, 890) = 890.
    const int largura = std::max(minima, std::min(px(17250), area - bordas));
    if (largura != width()) setFixedWidth(largura);
}

void frmImportarContrib::closeEvent(QCloseEvent* evento) {
    evento->accept();
    // The flag makes a second close leave the menu alone, so the menu is restored only once.
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
}

void frmImportarContrib::trocarDrive(int indice) {
    // When aceitarDrive returns false the model, the tree and the folder stay as they were.
    if (!escolha_pasta::aceitarDrive(driImportacao, indice, m_ultimoDriveLegivel)) return;
    const QString drive = driImportacao->itemText(indice);
    m_pastas->setRootPath(drive);
    dirImportacao->setRootIndex(m_pastas->index(drive));
    // The new drive's root becomes the folder, and its files are listed.
    escolherPasta(drive);
}

void frmImportarContrib::escolherPasta(const QString& pasta) {
    m_pasta = pasta;
    const QModelIndex i = m_pastas->index(pasta);
    // Skipped when the model has no row for the path yet, or the tree already stands on it.
    if (i.isValid() && dirImportacao->currentIndex() != i) {
        // Without the block, setCurrentIndex would fire currentChanged, whose handler remembers
        // the folder and calls escolherPasta again.
        const QSignalBlocker bloqueio(dirImportacao->selectionModel());
        // Every ancestor is opened, so the chosen folder's row can be seen and scrolled to.
        for (QModelIndex pai = i.parent(); pai.isValid(); pai = pai.parent()) dirImportacao->expand(pai);
        dirImportacao->expand(i);
        dirImportacao->setCurrentIndex(i);
        dirImportacao->scrollTo(i);
    }
    // A failure while listing is handled inside executarProtegido; the buttons below then follow
    // whatever rows are left.
    executarProtegido([this] { ListarArquivosImportacao(); });
    const bool linhas = lstImportacao->topLevelItemCount() > 0;
    cmdSelTodos->setEnabled(linhas);
    cmdSelNenhum->setEnabled(linhas);
    atualizarImportar();
}

void frmImportarContrib::ListarArquivosImportacao() {
    // Blocks itemChanged while rows are added and unticked, so atualizarImportar does not run once
    // per row.
    const QSignalBlocker bloqueio(lstImportacao);
    lstImportacao->clear();
    filListaImportacao->clear();
    m_entradas.clear();
    lblForaDaLista->clear();
    lblForaDaLista->hide();
    const QStringList arquivos = arquivosImportacao(m_pasta);
    filListaImportacao->addItems(arquivos);
    ArquivosForaDaLista fora;
    // The folder's files that arquivosImportacao did not return: 7 files with 4 returned gives 3.
    fora.outraExtensao = static_cast<int>(QDir(m_pasta).entryList(QDir::Files).size() - arquivos.size());
    // Said once the list is filled, whatever ends it.
    const auto dizer = qScopeGuard([&] {
        lblForaDaLista->setText(textoForaDaLista(fora));
        lblForaDaLista->setVisible(fora.total() > 0);
    });
    // With no candidate files the guard still runs and reports only the files of other extensions.
    if (arquivos.isEmpty()) return;
    WaitCursor espera;
    // Also fills fora with the files it leaves out of the returned entries.
    m_entradas = kvo::ListarArquivosImportacao(m_pasta, arquivos, &fora);
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const ArquivoListado& e : std::as_const(m_entradas)) {
        auto* item = new QTreeWidgetItem(lstImportacao, e.colunas);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // The position in filListaImportacao, which importar and caminhoArquivo read back.
        item->setData(0, kPapelIndice, e.indice);
        for (int c = 0; c < 5; ++c) item->setFont(c, fixa);
        // A razão social longer than the column, or a part's "(parte N de
        // T)" past its edge, is read whole where the pointer rests.
        item->setToolTip(5, e.colunas.value(5));
    }
}

// Looks the entry up by its file position, not by its row; an empty text is returned when no entry
// has that position.
QString frmImportarContrib::RazaoSocialArquivo(int indice) const {
    for (const ArquivoListado& e : m_entradas)
        if (e.indice == indice) return e.razaoSocial;
    return {};
}

QString frmImportarContrib::caminhoArquivo(int indice) const {
    const QListWidgetItem* item = filListaImportacao->item(indice);
    // A position with no item in the hidden list gives an empty file name to filePath.
    return QDir(m_pasta).filePath(item ? item->text() : QString());
}

bool frmImportarContrib::ImportarContribuinte(int indice, const QString& caminho) {
    return kvo::ImportarContribuinte(caminho, RazaoSocialArquivo(indice));
}

void frmImportarContrib::importar() {
    executarProtegido([this] {
        // Counts the folder's files, not the ticked rows; the button is only enabled while some
        // row is ticked.
        if (filListaImportacao->count() == 0) {
            msgBox(QStringLiteral("Pelo menos um contribuinte deve ser selecionado para importação."), Icone::Critico);
            return;
        }
        int falhas = 0;
        QList<int> marcados;
        for (int r = 0; r < lstImportacao->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = lstImportacao->topLevelItem(r);
            // File positions are collected, so LotesImportacao can group the parts of a set by
            // file.
            if (item->checkState(0) == Qt::Checked) marcados << item->data(0, kPapelIndice).toInt();
        }
        QStringList arquivos;
        for (int i = 0; i < filListaImportacao->count(); ++i) arquivos << filListaImportacao->item(i)->text();
        // The parts of a set go together, in their order.
        for (const LoteImportacao& lote : LotesImportacao(m_pasta, arquivos, marcados)) {
            // A refused batch counts as one failure, and the batches after it are still tried.
            if (!lote.recusa.isEmpty()) {
                msgBox(lote.recusa, Icone::Critico);
                ++falhas;
                continue;
            }
            QStringList caminhos;
            for (const int indice : lote.indices) caminhos << caminhoArquivo(indice);
            // A batch with any of its files missing is not imported at all.
            if (std::all_of(caminhos.cbegin(), caminhos.cend(), [](const QString& c) { return ExisteArquivo(c); })) {
                // One file goes through the member wrapper; a set of parts goes as a list, named
                // by the razão social of its first file.
                const bool importado = caminhos.size() == 1
                                           ? ImportarContribuinte(lote.indices.first(), caminhos.first())
                                           : kvo::ImportarContribuinte(caminhos, RazaoSocialArquivo(lote.indices.first()));
                if (!importado) ++falhas;
            } else {
                msgBox(QStringLiteral("Não foi possível encontrar o arquivo de importação do contribuinte."),
                       Icone::Critico);
                ++falhas;
            }
        }
        // The success box appears only when no batch failed.
        if (falhas == 0) msgBox(QStringLiteral("Os contribuintes selecionados foram importados com sucesso."));
    });
}

void frmImportarContrib::selecionarTodos() {
    for (int r = 0; r < lstImportacao->topLevelItemCount(); ++r)
        lstImportacao->topLevelItem(r)->setCheckState(0, Qt::Checked);
    atualizarImportar();
}

void frmImportarContrib::limparSelecao() {
    for (int r = 0; r < lstImportacao->topLevelItemCount(); ++r)
        lstImportacao->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
    atualizarImportar();
}

void frmImportarContrib::atualizarImportar() {
    bool marcada = false;
    // The loop stops at the first ticked row.
    for (int r = 0; r < lstImportacao->topLevelItemCount() && !marcada; ++r)
        marcada = lstImportacao->topLevelItem(r)->checkState(0) == Qt::Checked;
    cmdImportar->setEnabled(marcada);
}

}  // namespace kvo
