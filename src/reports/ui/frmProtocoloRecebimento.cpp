/*
 * Builds and runs the window that lists receipt-protocol files from a chosen folder and shows the
 * selected ones in a print preview. A drive combo and a folder tree pick the folder; the "Por
 * Competência" option with the month and year combos narrows the file mask. Folder choice flows
 * through escolherPasta, mudarPastaLista and definirArquivos, which refresh m_pastaArquivos and
 * m_arquivos and rebuild the list only when the folder changes; leaving a month or year combo
 * rebuilds it as well. Each list item keeps its index into the file snapshot (m_pastaLinhas,
 * m_arquivosLinhas) taken at the last rebuild, and visualizar reads the selected files from that
 * snapshot.
 */
#include "reports/ui/frmProtocoloRecebimento.h"

#include "core/sessao/Ajuda.h"
#include "core/db/BancoDados.h"
#include "core/rules/Arquivos.h"
#include "core/rules/Relatorio.h"
#include "core/ui/ControlesJanela.h"
#include "core/ui/EscolhaPasta.h"
#include "core/ui/IconesBarra.h"
#include "core/ui/Moldura.h"
#include "core/ui/JanelaPrincipal.h"
#include "core/ui/TeclaAjuda.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "reports/ui/frmRelatorios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

namespace kvo {

namespace {

constexpr TopicoAjuda kTopicoAjuda = TopicoAjuda::ProtocoloRecebimento;

// The list's columns in pixels from the left of the list (the headings
// stand above them): wide enough for a registry number in this font.
constexpr int kXLista = 3120;
// Left edges of the Competência, INM, Razão Social and Status columns; each column ends where the
// next begins, and the last ends 4 pixels before kLarguraLista.
constexpr int kColunas[] = {0, 85, 205, 500};
// Integer division gives 571 pixels, the width every line is drawn at and the right edge of the
// Status heading.
constexpr int kLarguraLista = 8565 / 15;
// Item data roles starting at Qt::UserRole; PapelPosicao holds the line's index into
// m_arquivosLinhas, and the other four hold the column texts that the delegate draws.
enum Papel { PapelPosicao = Qt::UserRole, PapelCompetencia, PapelINM, PapelNome, PapelStatus };

// Draws a line's parts in the columns under the headings (the line itself,
// with its tabs and blanks, stays the item's text).
class ColunasProtocolo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the item's background, selection and focus through the style, then draws the four role
    // values over them, each trimmed with an ellipsis to its own column.
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        // With the text cleared, the style draws no text of its own, so the tab-padded line does
        // not show under the columns.
        o.text.clear();
        const QWidget* lista = o.widget;
        QStyle* estilo = lista ? lista->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, pintor, lista);
        pintor->save();
        pintor->setPen(o.palette.color(QPalette::Normal, (o.state & QStyle::State_Selected)
                                                             ? QPalette::HighlightedText
                                                             : QPalette::Text));
        const int papeis[] = {PapelCompetencia, PapelINM, PapelNome, PapelStatus};
        const Qt::Alignment alinhamentos[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter};
        for (int c = 0; c < 4; ++c) {
            // Each column is inset 4 pixels on both sides; for example, Razão Social spans 209 to
            // 496 from the line's left edge, 287 pixels wide, and Status spans 504 to 563.
            const int esquerda = o.rect.left() + kColunas[c] + 4;
            const int direita = o.rect.left() + (c < 3 ? kColunas[c + 1] : kLarguraLista - 4) - 4;
            const QRect area(esquerda, o.rect.top(), std::max(0, direita - esquerda), o.rect.height());
            const QString t = o.fontMetrics.elidedText(indice.data(papeis[c]).toString(), Qt::ElideRight, area.width());
            pintor->drawText(area, int(alinhamentos[c] | Qt::AlignVCenter), t);
        }
        pintor->restore();
    }
    // A line is as wide as the list: its text (with the blanks that pad the
    // name) is not what is drawn.
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        return {kLarguraLista - 4, QStyledItemDelegate::sizeHint(opcao, indice).height()};
    }
};

// Takes the geometry in the same units as the window layout and converts each value with px, and
// it always centres the text vertically.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w, int h,
               Qt::Alignment alinhamento = Qt::AlignLeft) {
    return kvo::rotulo(pai, nome, texto, QRect(px(x), px(y), px(w), px(h)), false, alinhamento | Qt::AlignVCenter);
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica, int x, int y, int w,
                   int h) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    // The width never drops below the button's size hint, so the caption fits in the current font.
    b->setGeometry(px(x), px(y), std::max(px(w), b->sizeHint().width()), px(h));
    return b;
}

}  // namespace

frmProtocoloRecebimento::frmProtocoloRecebimento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmProtocoloRecebimento"));
    setWindowTitle(QStringLiteral("Protocolo de Recebimento"));
    setWindowIcon(icones::programa());
    montar();

    AtualizarMenuPrincipal(this, true);
    // Marks that the main menu was told about this window, so closeEvent and the destructor undo
    // the notice only once.
    m_menuAvisado = true;

    // The folder list starts where every folder chooser starts (the folder
    // last used in this window, else home); the file list on that folder
    // with the mask of every receipt.
    trocarDrive(0);
    const QString inicial = escolha_pasta::pastaInicial(objectName(), QDir::homePath());
    m_pastaLista = inicial;
    mostrarPasta(inicial);
    m_pastaArquivos = inicial;
    m_mascara = kMascaraProtocolos;
    // The file list is taken here so that the first rebuild below already has the starting
    // folder's files.
    m_arquivos = ListarArquivos(m_pastaArquivos, m_mascara);

    // The years start at 2002, the lowest year mudarPastaLista accepts; both combos start with
    // nothing selected.
    for (int ano = 2002; ano <= 2050; ++ano) cmbAno->addItem(QString::number(ano));
    for (int mes = 1; mes <= 12; ++mes) cmbMes->addItem(QString::number(mes));
    cmbAno->setCurrentIndex(-1);
    cmbMes->setCurrentIndex(-1);
    optTipoLista_0->setChecked(true);
    atualizarOpcao();

    // The list of the starting folder, built once the window is set up.
    executarProtegido([this] { MontarListaProtocolos(); });
    // The rebuild blocks the list's signals, so the print button is disabled here explicitly; it
    // is enabled only once an item is selected.
    cmdImprimir->setEnabled(false);
}

frmProtocoloRecebimento::~frmProtocoloRecebimento() {
    // Skipped when closeEvent has already withdrawn the notice.
    if (m_menuAvisado) AtualizarMenuPrincipal(this, false);
}

void frmProtocoloRecebimento::montar() {
    // The sizes and positions in montar are passed through px, just like the helpers do.
    setFixedSize(px(11805), px(5490));

    Label1_0 = rotulo(this, "Label1_0", QStringLiteral("Selecione as declarações para impressão do protocolo"), 60,
                      60, 4515, 315);

    driDeclaracao = new QComboBox(this);
    driDeclaracao->setObjectName(QStringLiteral("driDeclaracao"));
    driDeclaracao->setGeometry(px(60), px(540), px(2895), px(315));
    escolha_pasta::preencherDrives(driDeclaracao);
    dirDeclaracao = new QTreeView(this);
    dirDeclaracao->setObjectName(QStringLiteral("dirDeclaracao"));
    dirDeclaracao->setGeometry(px(60), px(1020), px(2895), px(3690));
    m_pastas = escolha_pasta::montarPastas(dirDeclaracao, this);

    fraTipoPessoa = new QGroupBox(this);
    fraTipoPessoa->setObjectName(QStringLiteral("fraTipoPessoa"));
    fraTipoPessoa->setGeometry(px(3120), px(480), px(2250), px(975));
    optTipoLista_0 = new QRadioButton(QStringLiteral("Listar Todas"), fraTipoPessoa);
    optTipoLista_0->setObjectName(QStringLiteral("optTipoLista_0"));
    optTipoLista_0->setGeometry(px(120), px(240), px(1515), px(255));
    optTipoLista_1 = new QRadioButton(QStringLiteral("Por Competência"), fraTipoPessoa);
    optTipoLista_1->setObjectName(QStringLiteral("optTipoLista_1"));
    optTipoLista_1->setGeometry(px(120), px(600), px(1515), px(255));
    // The captions keep their whole text in this font.
    for (QWidget* w : {static_cast<QWidget*>(Label1_0), static_cast<QWidget*>(optTipoLista_0),
                       static_cast<QWidget*>(optTipoLista_1)})
        w->resize(std::max(w->width(), w->sizeHint().width()), w->height());

    fraCompetencia = new QGroupBox(QStringLiteral("Competência"), this);
    fraCompetencia->setObjectName(QStringLiteral("fraCompetencia"));
    fraCompetencia->setGeometry(px(5520), px(480), px(2055), px(975));
    rotulo(fraCompetencia, "Label4", QStringLiteral("Mês"), 120, 240, 855, 240);
    rotulo(fraCompetencia, "Label3", QStringLiteral("Ano"), 1080, 240, 855, 240);
    cmbMes = new QComboBox(fraCompetencia);
    cmbMes->setObjectName(QStringLiteral("cmbMes"));
    cmbMes->setGeometry(px(120), px(480), px(855), px(315));
    cmbAno = new QComboBox(fraCompetencia);
    cmbAno->setObjectName(QStringLiteral("cmbAno"));
    cmbAno->setGeometry(px(1080), px(480), px(855), px(315));
    cmbMes->installEventFilter(this);
    cmbAno->installEventFilter(this);

    // Headings over the list's columns.
    const char* nomes[] = {"Label1_1", "Label1_2", "Label1_3", "Label1_4"};
    const QString titulos[] = {QStringLiteral("Competência"), QStringLiteral("INM"), QStringLiteral("Razão Social"),
                               QStringLiteral("Status")};
    for (int c = 0; c < 4; ++c) {
        const int fim = c < 3 ? kColunas[c + 1] : kLarguraLista;
        QLabel* l = rotulo(this, nomes[c], titulos[c], 0, 1560, 0, 240,
                           c % 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        // The heading labels are placed again in pixels so they line up with the delegate's
        // columns. The left-aligned headings (0 and 2) get the delegate's 4-pixel inset, and the
        // centred ones span their whole column (INM 85 to 205), so both share a centre with the
        // drawn text.
        l->setGeometry(px(kXLista) + kColunas[c] + (c % 2 ? 0 : 4), px(1560), fim - kColunas[c], px(240));
    }

    lstProtocolo = new QListWidget(this);
    lstProtocolo->setObjectName(QStringLiteral("lstProtocolo"));
    lstProtocolo->setGeometry(px(3120), px(1800), px(8565), px(2985));
    // Lines are toggled one at a time, and every selected line becomes one page in the preview.
    lstProtocolo->setSelectionMode(QAbstractItemView::MultiSelection);
    lstProtocolo->setUniformItemSizes(true);
    lstProtocolo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list owns the delegate, so the delegate is deleted with it.
    lstProtocolo->setItemDelegate(new ColunasProtocolo(lstProtocolo));

    cmdImprimir = botao(this, "cmdImprimir", QStringLiteral("Visualizar Impressão"),
                        QStringLiteral("Abre o relatório para ser visualizado"), 60, 5040, 1695, 375);
    cmdImprimir->setEnabled(false);
    cmdSelTodos = botao(this, "cmdSelTodos", QStringLiteral("Selecionar Todos"),
                        QStringLiteral("Seleciona todos os itens da lista"), 3420, 5040, 1485, 375);
    cmdSelNenhum = botao(this, "cmdSelNenhum", QStringLiteral("Limpar Seleção"),
                         QStringLiteral("Limpa a seleção feita na lista"), 5100, 5040, 1515, 375);
    cmdFechar = botao(this, "cmdFechar", QStringLiteral("Fechar"),
                      QStringLiteral("Fecha a tela de Protocolo de Recebimento"), 9360, 5040, 1155, 375);
    cmdAjuda = botao(this, "cmdAjuda", QStringLiteral("Ajuda"), QStringLiteral("Abre o arquivo de Ajuda"), 10590,
                     5040, 1155, 375);
    definirTopicoAjuda(cmdAjuda, kTopicoAjuda);

    setTabOrder(driDeclaracao, dirDeclaracao);
    setTabOrder(dirDeclaracao, optTipoLista_0);
    setTabOrder(optTipoLista_0, optTipoLista_1);
    setTabOrder(optTipoLista_1, cmbMes);
    setTabOrder(cmbMes, cmbAno);
    setTabOrder(cmbAno, lstProtocolo);
    setTabOrder(lstProtocolo, cmdImprimir);
    setTabOrder(cmdImprimir, cmdSelTodos);
    setTabOrder(cmdSelTodos, cmdSelNenhum);
    setTabOrder(cmdSelNenhum, cmdFechar);
    setTabOrder(cmdFechar, cmdAjuda);

    connect(driDeclaracao, &QComboBox::currentIndexChanged, this,
            [this](int i) { executarProtegido([this, i] { trocarDrive(i); }); });
    connect(dirDeclaracao->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (!atual.isValid()) return;
                const QString pasta = m_pastas->filePath(atual);
                executarProtegido([this, pasta] { escolherPasta(pasta); });
            });
    // Each folder that the model finishes reading in the background retries showing the current
    // folder, whose index stays invalid until its ancestors have loaded.
    connect(m_pastas, &QFileSystemModel::directoryLoaded, this, [this] { mostrarPasta(m_pastaLista); });
    connect(optTipoLista_0, &QRadioButton::toggled, this, [this] { atualizarOpcao(); });
    connect(optTipoLista_1, &QRadioButton::toggled, this, [this] { atualizarOpcao(); });
    connect(lstProtocolo, &QListWidget::itemSelectionChanged, this, [this] { seguirSelecao(); });
    connect(cmdSelTodos, &QPushButton::clicked, this, [this] { executarProtegido([this] { selecionarTodos(); }); });
    connect(cmdSelNenhum, &QPushButton::clicked, this, [this] { executarProtegido([this] { limparSelecao(); }); });
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { executarProtegido([this] { visualizar(); }); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecharNaMoldura(this); });
    connect(cmdAjuda, &QPushButton::clicked, this,
            [] { executarProtegido([] { ExibirAjuda(kTopicoAjuda); }); });
}

void frmProtocoloRecebimento::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    posicionarNaMolduraAoMostrar(this, m_posicionada);
}

void frmProtocoloRecebimento::closeEvent(QCloseEvent* evento) {
    evento->accept();
    // The flag is cleared first so the destructor does not repeat the notice.
    if (m_menuAvisado) {
        m_menuAvisado = false;
        AtualizarMenuPrincipal(this, false);
    }
}

bool frmProtocoloRecebimento::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == cmbMes || alvo == cmbAno) {
        if (evento->type() == QEvent::KeyPress) {
            // Only digits and backspace; keys that type nothing pass.
            const QString t = static_cast<QKeyEvent*>(evento)->text();
            // A printable non-digit is swallowed; backspace and other keys whose text is not
            // printable reach the combo.
            if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')))
                return true;
        } else if (evento->type() == QEvent::FocusOut) {
            // Leaving one combo checks the other, so the list is refreshed only once that other
            // combo holds a value as well.
            QComboBox* outra = alvo == cmbMes ? cmbAno : cmbMes;
            executarProtegido([this, outra] { competenciaSaiu(outra); });
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

void frmProtocoloRecebimento::trocarDrive(int indice) {
    // When aceitarDrive refuses the index, the tree keeps its current root.
    if (!escolha_pasta::aceitarDrive(driDeclaracao, indice, m_ultimoDriveLegivel)) return;
    const QString drive = driDeclaracao->itemText(indice);
    m_pastas->setRootPath(drive);
    dirDeclaracao->setRootIndex(m_pastas->index(drive));
}

void frmProtocoloRecebimento::mostrarPasta(const QString& pasta) {
    // The folder model reads the disk in the background: the folder is shown
    // once it has been read.
    const QModelIndex i = m_pastas->index(pasta);
    // An invalid index means the folder has not been read yet; the directoryLoaded connection
    // calls this again later.
    if (!i.isValid()) return;
    for (QModelIndex pai = i.parent(); pai.isValid(); pai = pai.parent()) dirDeclaracao->expand(pai);
    if (dirDeclaracao->currentIndex() != i) {
        // Blocking the selection model stops currentChanged from calling escolherPasta again for a
        // folder that was set in code.
        const QSignalBlocker bloqueio(dirDeclaracao->selectionModel());
        dirDeclaracao->setCurrentIndex(i);
    }
    dirDeclaracao->scrollTo(i);
}

void frmProtocoloRecebimento::escolherPasta(const QString& pasta) {
    const QFileInfo info(pasta);
    // When a folder cannot be read, a message is shown and the tree goes back to the last accepted
    // folder, leaving m_pastaLista and the file list unchanged.
    if (!info.isDir() || !info.isReadable() || !QDir(pasta).isReadable()) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Erro ao ler o drive '") + QDir::toNativeSeparators(pasta) + QStringLiteral("'!"),
               Icone::Critico);
        mostrarPasta(m_pastaLista);
        return;
    }
    m_pastaLista = pasta;
    escolha_pasta::lembrarPasta(objectName(), pasta);
    mostrarPasta(pasta);
    mudarPastaLista();
}

void frmProtocoloRecebimento::mudarPastaLista() {
    QString mascara = kMascaraProtocolos;
    if (optTipoLista_1->isChecked()) {
        const QString mes = cmbMes->currentText().trimmed();
        const QString ano = cmbAno->currentText().trimmed();
        // The month must be 1 to 12 and the year at least 2002; text that is not a number converts
        // to 0 and is refused, and no upper year limit is checked.
        if (mes.isEmpty() || ano.isEmpty() || mes.toInt() < 1 || mes.toInt() > 12 || ano.toInt() < 2002) {
            WaitCursor::cursorNormal();
            msgBox(QStringLiteral("Campo Competência inválido."), Icone::Exclamacao);
            return;
        }
        // The month is padded to two digits, so "3" with year "2005" stores m_mes "03", m_ano
        // "2005" and the mask from MascaraCompetencia(3, 2005).
        m_mes = QStringLiteral("%1").arg(mes.toInt(), 2, 10, QLatin1Char('0'));
        m_ano = ano;
        mascara = MascaraCompetencia(mes.toInt(), ano.toInt());
    }
    definirArquivos(m_pastaLista, mascara);
}

void frmProtocoloRecebimento::definirArquivos(const QString& pasta, const QString& mascara) {
    // The folders are compared as QDir objects, not as raw strings.
    const bool novaPasta = QDir(pasta) != QDir(m_pastaArquivos);
    m_pastaArquivos = pasta;
    m_mascara = mascara;
    m_arquivos = ListarArquivos(pasta, mascara);
    // For the same folder, only the current file list is refreshed; the lines on screen and their
    // snapshot stay the same until the next rebuild.
    if (!novaPasta) return;
    MontarListaProtocolos();
    // The rebuild clears the list with its signals blocked, so seguirSelecao does not run, and the
    // button is updated here instead.
    if (lstProtocolo->selectedItems().isEmpty()) cmdImprimir->setEnabled(false);
}

void frmProtocoloRecebimento::MontarListaProtocolos() {
    // Signals are blocked so that clearing and filling the list does not run seguirSelecao for
    // each change.
    const QSignalBlocker bloqueio(lstProtocolo);
    lstProtocolo->clear();
    m_linhas.clear();
    // This snapshot is what PapelPosicao indexes into, so visualizar reads the files the lines
    // were built from even after m_arquivos changes.
    m_pastaLinhas = m_pastaArquivos;
    m_arquivosLinhas = m_arquivos;
    if (m_arquivos.isEmpty()) return;
    WaitCursor espera;
    // The qualified name reaches the free function that builds the lines from the database and the
    // files; unqualified, it would name this member.
    m_linhas = ::kvo::MontarListaProtocolos(banco(), m_pastaArquivos, m_arquivos);
    for (const LinhaProtocolo& l : m_linhas) {
        auto* item = new QListWidgetItem(l.texto, lstProtocolo);
        item->setData(PapelPosicao, l.posicao);
        item->setData(PapelCompetencia, l.competencia);
        item->setData(PapelINM, l.inm);
        item->setData(PapelNome, l.nome);
        item->setData(PapelStatus, l.status);
    }
}

void frmProtocoloRecebimento::competenciaSaiu(QComboBox* outra) {
    // If the other combo is empty, nothing is refreshed.
    if (outra->currentText().isEmpty()) return;
    mudarPastaLista();
    // Rebuilt even when the month or year was refused; the button keeps its state.
    MontarListaProtocolos();
}

void frmProtocoloRecebimento::atualizarOpcao() {
    const bool porCompetencia = optTipoLista_1->isChecked();
    cmbMes->setEnabled(porCompetencia);
    cmbAno->setEnabled(porCompetencia);
}

void frmProtocoloRecebimento::seguirSelecao() { cmdImprimir->setEnabled(!lstProtocolo->selectedItems().isEmpty()); }

void frmProtocoloRecebimento::selecionarTodos() {
    // selectAll runs only when some line is still unselected; the button state is refreshed either
    // way.
    if (lstProtocolo->selectedItems().size() != lstProtocolo->count()) lstProtocolo->selectAll();
    seguirSelecao();
}

void frmProtocoloRecebimento::limparSelecao() {
    if (!lstProtocolo->selectedItems().isEmpty()) lstProtocolo->clearSelection();
    seguirSelecao();
}

void frmProtocoloRecebimento::visualizar() {
    // When ExisteImpressora answers false, nothing is gathered and no message is shown here.
    if (!ExisteImpressora()) return;
    // Element 0 is not used: the texts are numbered from 1.
    QStringList textos{QString()};
    // When the current file list is empty, this message is shown, and then, with no text gathered,
    // the message after the loop is shown as well.
    if (m_arquivos.isEmpty()) {
        msgBox(QStringLiteral("Pelo menos uma declaração deve ser selecionada para envio."), Icone::Exclamacao,
               Botoes::Ok, QStringLiteral("KVO-Contribuinte"));
    } else {
        WaitCursor espera;
        for (int i = 0; i < lstProtocolo->count(); ++i) {
            const QListWidgetItem* item = lstProtocolo->item(i);
            if (!item->isSelected()) continue;
            const int posicao = item->data(PapelPosicao).toInt();
            // A position outside the snapshot is skipped, so a line never reads past
            // m_arquivosLinhas.
            if (posicao < 0 || posicao >= m_arquivosLinhas.size()) continue;
            const QString caminho = CaminhoArquivo(m_pastaLinhas, m_arquivosLinhas.at(posicao));
            QString texto;
            // A file that can no longer be opened or read gives no page.
            if (ExisteArquivo(caminho) && LerArquivoCompleto(caminho, texto)) textos << texto;
        }
    }
    // A size above 1 means at least one selected file was read; the placeholder at element 0 alone
    // counts as no data.
    if (textos.size() > 1) {
        frmRelatorios::VisualizarProtocoloEntrega(textos);
    } else {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não foram encontrados dados de protocolos nos arquivos!"), Icone::Exclamacao);
    }
}

}  // namespace kvo
