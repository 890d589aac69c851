#include "platform/ui/VisaoGrade.h"

#include "platform/Protegido.h"
#include "platform/ui/LinhasTexto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace kvo {

namespace {

// A cell's text in its tip: one wider than a line and a quarter of a wrapped
// label's line (80 average characters of the tip's font) is broken at its
// blanks into lines of at most that width, as the toolkit wraps a tip wider
// than the screen, so that no tip stretches across the screen in one line;
// a shorter one stays whole, rather than leave a word or two on a line of
// their own.
QString textoDaDica(const QString& texto) {
    const QFontMetrics medida(QToolTip::font());
    const int largura = medida.averageCharWidth() * 80;
    QStringList linhas;
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        if (medida.horizontalAdvance(paragrafo) <= largura * 5 / 4) {
            linhas << paragrafo;
            continue;
        }
        for (const LinhaTexto& linha : linhasDoTexto(paragrafo, QToolTip::font(), largura)) {
            QString parte = paragrafo.mid(linha.inicio, linha.tamanho);
            while (parte.endsWith(QLatin1Char(' '))) parte.chop(1);
            linhas << parte;
        }
    }
    return linhas.join(QLatin1Char('\n'));
}

// A key with Ctrl, Alt or Meta is a command (select all, copy, undo...), not
// a typed character: the owner's character filter never sees it.
bool comando(const QKeyEvent& tecla) {
    return tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// A key that types a character (Backspace included), no command.
bool digita(const QKeyEvent& tecla) {
    if (comando(tecla) || tecla.text().isEmpty()) return false;
    const ushort u = tecla.text().at(0).unicode();
    return u == 8 || (u >= 32 && u != 127);
}

// Whether the grid's answer to a typed key is the key of another character
// (the keypad's "." typing the comma): that character's key is typed
// instead, without the keypad's mark.
bool outroCaractere(const QKeyEvent& tecla, int resposta) {
    return resposta != tecla.key() && digita(tecla) && resposta >= 0x20 && resposta <= 0xff;
}

// The open drop-down of a list that takes typing hands a typed character or
// a paste to the list's box, closing itself: the keys type the value over
// the one shown, never search the items (typing "2,35" on an open list of
// rates must not pick "2,00"). A style may take its moment to close the
// list (flashing the item first), keeping the keyboard meanwhile: the list
// is put away at once, and a key that still reaches it goes on to the box
// after the first, in order; only the first starts the value over.
// The list is known by its address alone: the box's destructor hands the
// drop-down events while the box is no longer a QComboBox, so nothing of the
// box is asked before a key or a show, which only a whole box receives.
class TeclasDaListaNaCaixa : public QObject {
public:
    explicit TeclasDaListaNaCaixa(QComboBox* combo) : QObject(combo), m_combo(combo), m_lista(combo->view()) {
        m_lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (alvo != m_lista) return false;
        // The list opened again: a key starts the value over once more.
        if (evento->type() == QEvent::Show) m_fechando = false;
        if (evento->type() != QEvent::KeyPress) return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const bool colar = tecla->matches(QKeySequence::Paste);
        if ((!digita(*tecla) && !colar) || !m_combo->lineEdit()) return false;
        if (!m_fechando) {
            if (!m_combo->view()->isVisible()) return false;
            m_fechando = true;
            m_combo->hidePopup();
            // The drop-down is the view's own window.
            if (m_combo->view()->isVisible()) m_combo->view()->window()->hide();
            // The key starts the value over, as a key on the closed cell does.
            m_combo->lineEdit()->selectAll();
        }
        QKeyEvent copia(QEvent::KeyPress, tecla->key(), tecla->modifiers(), tecla->text());
        QCoreApplication::sendEvent(m_combo, &copia);
        return true;
    }

private:
    QComboBox* m_combo;
    QObject* m_lista;
    bool m_fechando = false;
};

// Value-list columns are edited through a drop-down of their items; the
// model receives the item's stored value. Keys typed in an editor go to the
// owner first, as keys typed in the grid do.
class DelegadoGrade : public QStyledItemDelegate {
    // Properties of an open box: the text it was given, and whether a key
    // typed or pasted into it went in.
    static constexpr const char* kTextoDado = "kvoTextoDado";
    static constexpr const char* kDigitado = "kvoDigitado";

public:
    explicit DelegadoGrade(VisaoGrade* visao) : QStyledItemDelegate(visao), m_visao(visao) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const GradeDesvinculada* g = m_visao->grade();
        if (g && g->coluna(index.column()).listaSuspensa) {
            auto* combo = new QComboBox(parent);
            for (const ItemValor& item : g->coluna(index.column()).valores) combo->addItem(item.texto, item.valor);
            combo->setEditable(g->coluna(index.column()).listaEditavel);
            if (combo->isEditable()) {
                limitarDigitacao(combo->lineEdit(), g->coluna(index.column()));
                new TeclasDaListaNaCaixa(combo);
            }
            // An item picked from the list is the cell's value at once, as a
            // typed letter is, so the row reacts to it before the cell is left.
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
                emit const_cast<DelegadoGrade*>(this)->commitData(combo);
            });
            return combo;
        }
        if (g && g->coluna(index.column()).tipo == TipoValor::Data) {
            // A date is typed as its digits: the slashes stand in the mask.
            auto* data = new QLineEdit(parent);
            data->setFrame(false);
            data->setInputMask(QStringLiteral("00/00/0000;_"));
            return data;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (g) limitarDigitacao(qobject_cast<QLineEdit*>(editor), g->coluna(index.column()));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        preencherEditor(editor, index);
        // The shown value is selected, as in a text cell: a key typed on the
        // cell replaces it rather than being added to it.
        if (combo && combo->lineEdit()) combo->lineEdit()->selectAll();
        if (auto* caixa = qobject_cast<QLineEdit*>(editor)) caixa->setProperty(kTextoDado, caixa->text());
    }

    void preencherEditor(QWidget* editor, const QModelIndex& index) const {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QString atual = index.data(Qt::EditRole).toString();
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).toString() == atual) {
                    combo->setCurrentIndex(i);
                    return;
                }
            // A number shown as one of the items (a rate of the list).
            const QString mostrado = index.data(Qt::DisplayRole).toString();
            if (!mostrado.isEmpty())
                if (const int i = combo->findText(mostrado); i >= 0) {
                    combo->setCurrentIndex(i);
                    return;
                }
            combo->setCurrentIndex(-1);
            if (combo->isEditable()) combo->setEditText(atual);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->isEditable()) {
                // An item's text stands for its value; anything else as typed.
                const QString digitado = combo->currentText();
                const int i = combo->findText(digitado);
                model->setData(index, i >= 0 ? combo->itemData(i) : QVariant(digitado), Qt::EditRole);
                return;
            }
            if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(), Qt::EditRole);
            return;
        }
        // A box opened and left untouched (Tab or Enter passing through the
        // cell) hands nothing over: the cell keeps what is stored, as a cell
        // never opened does, even where the stored value is one typing would
        // refuse (an amount an earlier version stored with a third decimal).
        if (auto* caixa = qobject_cast<QLineEdit*>(editor);
            caixa && !caixa->isModified() && !caixa->property(kDigitado).toBool() &&
            caixa->text() == caixa->property(kTextoDado).toString())
            return;
        if (auto* linha = qobject_cast<QLineEdit*>(editor); linha && !linha->inputMask().isEmpty()) {
            // The bare mask ("//") is an empty cell, not a bad date.
            const QString texto = linha->text();
            const bool vazio = QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty();
            model->setData(index, vazio ? QVariant() : QVariant(texto), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    // The text as the style draws it: inside the item's text area, less the
    // margin on either side; wider than that, it is elided.
    bool textoCortado(QStyleOptionViewItem opcao, const QModelIndex& index) const {
        initStyleOption(&opcao, index);
        if (opcao.text.isEmpty()) return false;
        const QWidget* w = opcao.widget;
        const QStyle* estilo = w ? w->style() : QApplication::style();
        const QRect area = estilo->subElementRect(QStyle::SE_ItemViewItemText, &opcao, w);
        const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        // The style lays the text out in fractions of a pixel: so is it measured.
        return QFontMetricsF(opcao.font).horizontalAdvance(opcao.text) > area.width() - 2 * margem;
    }

    // A cell whose text is cut shows it whole in its tool tip, a long one
    // in lines (see textoDaDica).
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* visao, const QStyleOptionViewItem& opcao,
                   const QModelIndex& index) override {
        if (evento && visao && evento->type() == QEvent::ToolTip && index.isValid() &&
            !index.data(Qt::ToolTipRole).isValid() && textoCortado(opcao, index)) {
            QToolTip::showText(evento->globalPos(), textoDaDica(index.data(Qt::DisplayRole).toString()), visao->viewport(),
                               opcao.rect);
            return true;
        }
        return QStyledItemDelegate::helpEvent(evento, visao, opcao, index);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && m_visao->grade()) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->matches(QKeySequence::Paste)) {
                editor->setProperty(kDigitado, true);
                colar(qobject_cast<QWidget*>(editor));
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && m_visao->grade() && !comando(*static_cast<QKeyEvent*>(event))) {
            auto* ke = static_cast<QKeyEvent*>(event);
            int resposta = ke->key();
            executarProtegido([&] { resposta = m_visao->grade()->tecla(ke->key(), ke->modifiers()); });
            if (resposta == 0) return true;
            // The key types another character (the keypad's "." the comma):
            // the editor receives that character's key instead.
            if (outroCaractere(*ke, resposta)) {
                QKeyEvent outra(QEvent::KeyPress, resposta, ke->modifiers() & ~Qt::KeypadModifier,
                                QString(QChar(resposta)));
                QCoreApplication::sendEvent(editor, &outra);
                return true;
            }
            if (digita(*ke) || ke->key() == Qt::Key_Delete) editor->setProperty(kDigitado, true);
            // Enter takes the cell and goes on to the next one, as Tab does.
            const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
            if (enter && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
                auto* w = qobject_cast<QWidget*>(editor);
                if (w) {
                    emit commitData(w);
                    emit closeEditor(w, QAbstractItemDelegate::EditNextItem);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    // A paste (Ctrl+V, Shift+Insert) goes through the owner's filter as
    // typing does: only the characters it would let a key type go in, in
    // place of the selection; the column's typing pattern then judges the
    // result as it judges a key.
    void colar(QWidget* editor) const {
        QLineEdit* caixa = qobject_cast<QLineEdit*>(editor);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) caixa = combo->lineEdit();
        if (!caixa || caixa->isReadOnly()) return;
        QString inserir;
        for (const QChar c : QApplication::clipboard()->text()) {
            if (c.unicode() < 32 || c.unicode() == 127) continue;
            // The key that types the character (a letter's key is its capital).
            const int tecla = c.toUpper().unicode();
            int resposta = tecla;
            executarProtegido([&] { resposta = m_visao->grade()->tecla(tecla, Qt::NoModifier); });
            if (resposta != 0) inserir += c;
        }
        if (!inserir.isEmpty()) caixa->insert(inserir);
    }

    // The typing the column lets through (its pattern), in the editor's box.
    static void limitarDigitacao(QLineEdit* caixa, const ColunaGrade& coluna) {
        if (!caixa || coluna.padraoDigitado.isEmpty()) return;
        caixa->setValidator(
            new QRegularExpressionValidator(QRegularExpression(coluna.padraoDigitado), caixa));
    }

    VisaoGrade* m_visao;
};

}  // namespace

VisaoGrade::VisaoGrade(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new DelegadoGrade(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A caption wider than its column goes on in a second line, never cut.
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (!m_aoClicar || !i.isValid()) return;
        bool atendido = false;
        executarProtegido([&] { atendido = m_aoClicar(i.row(), i.column()); });
        if (atendido) m_cliqueAtendido = true;
    });
}

void VisaoGrade::definirGrade(GradeDesvinculada* grade) {
    if (m_grade) disconnect(m_grade, nullptr, this, nullptr);
    m_grade = grade;
    setModel(grade);
    if (!grade) return;
    connect(grade, &GradeDesvinculada::colunasAlteradas, this, &VisaoGrade::aplicarColunas);
    connect(grade, &QAbstractItemModel::headerDataChanged, this, &VisaoGrade::aplicarColunas);
    connect(grade, &QAbstractItemModel::modelReset, this, [this] {
        aplicarColunas();
        sincronizarCursor();
    });
    connect(grade, &GradeDesvinculada::posicaoAlterada, this, [this] { sincronizarCursor(); });
    // The grid asks for an open editor's value before it stores a row, whoever
    // asked it to store (a toolbar Confirmar takes no focus from the editor).
    connect(grade, &GradeDesvinculada::edicaoCelulaPedida, this, &VisaoGrade::concluirEdicaoCelula);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_grade) m_grade->definirSelecao(linhasSelecionadas());
    });
    aplicarColunas();
    sincronizarCursor();
}

// The rows selected whole; when none is, every row with a selected cell.
// Read from the selection's ranges, never cell by cell, so selecting 100,000
// rows costs n log n.
QList<int> VisaoGrade::linhasSelecionadas() const {
    if (!m_grade || !selectionModel()) return {};
    const int colunas = m_grade->columnCount();
    struct Trecho { int linha, esquerda, direita; };
    std::vector<Trecho> trechos;
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int l = r.top(); l <= r.bottom(); ++l) trechos.push_back({l, r.left(), r.right()});
    std::sort(trechos.begin(), trechos.end(), [](const Trecho& a, const Trecho& b) {
        return a.linha != b.linha ? a.linha < b.linha : a.esquerda < b.esquerda;
    });
    QList<int> inteiras, tocadas;
    for (size_t i = 0; i < trechos.size();) {
        const int linha = trechos[i].linha;
        int coberta = -1;  // columns 0..coberta are selected
        for (; i < trechos.size() && trechos[i].linha == linha; ++i)
            if (trechos[i].esquerda <= coberta + 1) coberta = std::max(coberta, trechos[i].direita);
        tocadas << linha;
        if (coberta >= colunas - 1) inteiras << linha;
    }
    return inteiras.isEmpty() ? tocadas : inteiras;
}

void VisaoGrade::concluirEdicaoCelula() {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport()) editor = editor->parentWidget();
    if (!editor) {
        for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) editor = w;
    }
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int VisaoGrade::larguraTitulo(int c) const {
    if (!m_grade || c < 0 || c >= m_grade->columnCount()) return 0;
    // The caption of the current column is drawn bold: it must fit so too,
    // in at most two lines (the header wraps it at its blanks).
    QFont negrito = horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    const QStringList palavras = m_grade->coluna(c).titulo.simplified().split(QLatin1Char(' '));
    int largura = fm.horizontalAdvance(palavras.join(QLatin1Char(' ')));
    for (int k = 1; k < palavras.size(); ++k)
        largura = std::min(largura, std::max(fm.horizontalAdvance(palavras.mid(0, k).join(QLatin1Char(' '))),
                                             fm.horizontalAdvance(palavras.mid(k).join(QLatin1Char(' ')))));
    const int margem = horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    return largura + 2 * margem + 6;
}

int VisaoGrade::larguraConteudo(int c) const {
    if (!m_grade || c < 0 || c >= m_grade->columnCount()) return 0;
    const ColunaGrade& coluna = m_grade->coluna(c);
    QString texto = coluna.textoMaisLongo;
    if (texto.isEmpty() && coluna.tipo == TipoValor::Data) texto = QStringLiteral("00/00/0000");
    if (texto.isEmpty()) return 0;
    // The cell's text stands this far from either side, and the grid line
    // takes a pixel.
    const int margem = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return larguraTexto(texto) + 2 * margem + 1;
}

int VisaoGrade::larguraTexto(const QString& texto) const {
    // The style lays the text out in fractions of a pixel: a whole pixel
    // less than its width would elide it.
    return static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(texto)));
}

int VisaoGrade::larguraPropria(int c) const {
    const ColunaGrade& coluna = m_grade->coluna(c);
    // A column set to a width keeps it, widened where its caption or its
    // longest text would be cut; a column set to 0 stays out of sight.
    const int minima = std::max(larguraTitulo(c), larguraConteudo(c));
    if (coluna.largura > 0) return std::max(coluna.largura, minima);
    if (coluna.largura == 0) return 0;
    // A description column left to the view starts from the usual width (its
    // current one holds the free width it was given).
    if (coluna.expansivel) return std::max(horizontalHeader()->defaultSectionSize(), minima);
    return std::max(columnWidth(c), minima);
}

int VisaoGrade::faltaParaItens(int c) const {
    const ColunaGrade& coluna = m_grade->coluna(c);
    if (coluna.valores.isEmpty() || !coluna.traduzir) return -1;
    int maior = 0;
    for (const ItemValor& item : coluna.valores) maior = std::max(maior, larguraTexto(item.texto));
    // The cell's text stands this far from either side, and the grid line
    // takes a pixel.
    const int margem = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int propria = c < m_larguras.size() ? m_larguras[c] : columnWidth(c);
    return std::max(0, maior + 2 * margem + 1 - propria);
}

int VisaoGrade::larguraColunas() const {
    if (!model()) return 0;
    int total = 0;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) total += c < m_larguras.size() ? m_larguras[c] : columnWidth(c);
    return total;
}

int VisaoGrade::larguraIdeal() const {
    int total = larguraColunas();
    if (!m_grade) return total;
    for (int c = 0; c < m_grade->columnCount(); ++c)
        if (!isColumnHidden(c) && m_grade->coluna(c).expansivel) total += std::max(0, faltaParaItens(c));
    return total;
}

bool VisaoGrade::textoCortado(const QModelIndex& index) const {
    auto* delegado = dynamic_cast<DelegadoGrade*>(itemDelegateForIndex(index));
    if (!delegado || !index.isValid() || isColumnHidden(index.column())) return false;
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    opcao.rect = visualRect(index);
    return delegado->textoCortado(opcao, index);
}

void VisaoGrade::aplicarColunas() {
    if (!m_grade) return;
    m_larguras.resize(m_grade->columnCount());
    {
        QScopedValueRollback<bool> distribuindo(m_distribuindo, true);
        for (int c = 0; c < m_grade->columnCount(); ++c) {
            setColumnHidden(c, m_grade->coluna(c).oculta);
            m_larguras[c] = larguraPropria(c);
        }
    }
    distribuirSobra();
    // Room for a caption in two lines.
    QFont negrito = horizontalHeader()->font();
    negrito.setBold(true);
    const int margem = horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    horizontalHeader()->setMinimumHeight(2 * QFontMetrics(negrito).lineSpacing() + 2 * margem);
}

void VisaoGrade::distribuirSobra() {
    if (!m_grade || m_distribuindo || m_larguras.size() != m_grade->columnCount()) return;
    QScopedValueRollback<bool> distribuindo(m_distribuindo, true);
    const int total = m_grade->columnCount();
    QVector<int> extra(total, 0);
    int sobra = viewport()->width();
    struct Pedido {
        int coluna;
        int falta;  // INT_MAX when the column's texts are not known
    };
    std::vector<Pedido> pedidos;
    for (int c = 0; c < total; ++c) {
        if (isColumnHidden(c)) continue;
        sobra -= m_larguras[c];
        if (m_grade->coluna(c).expansivel && m_larguras[c] > 0) {
            const int falta = faltaParaItens(c);
            pedidos.push_back({c, falta < 0 ? INT_MAX : falta});
        }
    }
    if (sobra > 0 && !pedidos.empty()) {
        // The column that lacks least is made whole first, so as many
        // descriptions as the room allows show whole; columns whose texts
        // are not known share what is left.
        std::stable_sort(pedidos.begin(), pedidos.end(),
                         [](const Pedido& a, const Pedido& b) { return a.falta < b.falta; });
        for (size_t i = 0; i < pedidos.size(); ++i) {
            const int parte = sobra / int(pedidos.size() - i);
            const int dado = pedidos[i].falta == INT_MAX ? parte : std::min(pedidos[i].falta, sobra);
            extra[pedidos[i].coluna] += dado;
            sobra -= dado;
        }
        // Room left once every description fits is shared among them.
        const int n = int(pedidos.size());
        for (int i = 0; i < n; ++i) extra[pedidos[i].coluna] += sobra / n + (i < sobra % n ? 1 : 0);
    }
    for (int c = 0; c < total; ++c) {
        if (isColumnHidden(c)) continue;
        const int largura = m_larguras[c] + extra[c];
        if (columnWidth(c) != largura) setColumnWidth(c, largura);
    }
}

void VisaoGrade::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    distribuirSobra();
}

void VisaoGrade::sincronizarCursor() {
    if (!m_grade || m_sincronizando) return;
    const QModelIndex alvo = m_grade->index(m_grade->linhaAtual(), m_grade->colunaAtual());
    if (alvo == currentIndex()) return;
    m_sincronizando = true;
    selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::NoUpdate);
    m_sincronizando = false;
}

void VisaoGrade::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!m_grade || m_sincronizando || !current.isValid()) return;
    executarProtegido([&] {
        if (m_clicando) m_grade->apontarCelula(current.row(), current.column());
        else m_grade->definirPosicao(current.row(), current.column());
    });
    sincronizarCursor();
}

void VisaoGrade::mousePressEvent(QMouseEvent* event) {
    QScopedValueRollback<bool> clicando(m_clicando, true);
    QTableView::mousePressEvent(event);
}

bool VisaoGrade::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (m_grade && index.isValid() && (trigger == AllEditTriggers || (editTriggers() & trigger))) {
        bool pode = false;
        executarProtegido([&] { pode = m_grade->podeEditar(index.row(), index.column()); });
        if (!pode) return false;
    }
    if (!QTableView::edit(index, trigger, event)) return false;
    // A list cell opened with F2 shows its choices at once (a click opens them
    // on release); one opened by a typed key or by Tab waits for the user.
    if (trigger == EditKeyPressed) abrirLista(index);
    return true;
}

bool VisaoGrade::abrirLista(const QModelIndex& index) {
    if (!m_grade || !index.isValid() || !m_grade->coluna(index.column()).listaSuspensa) return false;
    auto* combo = qobject_cast<QComboBox*>(indexWidget(index));
    if (!combo) return false;
    combo->showPopup();
    return true;
}

void VisaoGrade::mouseReleaseEvent(QMouseEvent* event) {
    m_cliqueAtendido = false;
    QTableView::mouseReleaseEvent(event);
    // The owner took the click (a dialog ran and closed): whatever the grid
    // is now, the click is spent.
    if (std::exchange(m_cliqueAtendido, false)) return;
    // One click on a list cell opens its drop-down (the cell must have taken
    // the cursor: a row the owner would not let go keeps it).
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!m_grade || event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier ||
        !index.isValid() || index != currentIndex() || state() == EditingState ||
        !m_grade->coluna(index.column()).listaSuspensa || !(index.flags() & Qt::ItemIsEditable))
        return;
    if (edit(index, AllEditTriggers, nullptr)) abrirLista(index);
}

void VisaoGrade::keyPressEvent(QKeyEvent* event) {
    if (m_grade) {
        int resposta = event->key();
        if (!comando(*event))
            executarProtegido([&] { resposta = m_grade->tecla(event->key(), event->modifiers()); });
        if (resposta == 0) {
            event->accept();
            return;
        }
        // A key typed on a cell opens its editor with that key, and the
        // editor's filter types what the grid's rule makes of it (the
        // keypad's "." the comma).
        if (event->key() == Qt::Key_Escape && state() != EditingState && m_grade->emEdicao()) {
            m_grade->cancelarEdicao();
            event->accept();
            return;
        }
        // Alt+Down (or F4) opens a list cell's drop-down, as it does a combo box.
        const bool lista = (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) ||
                           (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier);
        if (lista && state() != EditingState && currentIndex().isValid() &&
            m_grade->coluna(currentIndex().column()).listaSuspensa) {
            if (edit(currentIndex(), AllEditTriggers, event)) abrirLista(currentIndex());
            event->accept();
            return;
        }
        // Enter on a cell goes on to the next cell, as Tab does; at the end of
        // the grid it stays (it never reaches a dialog's default button).
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && state() != EditingState &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            tabular(true);
            event->accept();
            return;
        }
        const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        if (tab && tabKeyNavigation() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // At either end of the grid the key is left to move the focus on.
            event->setAccepted(tabular(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier)));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool VisaoGrade::tabular(bool adiante) {
    const QModelIndex antes = currentIndex();
    bool dentro = false;
    executarProtegido([&] { dentro = m_grade->tabular(adiante); });
    sincronizarCursor();
    // The highlight follows the cursor, as it does with the arrows.
    if (currentIndex().isValid() && currentIndex() != antes)
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
    return dentro;
}

void VisaoGrade::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (!m_grade || !tab) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Tab typed in an open cell: the cell is already handed over; the model
    // moves the cursor, and the next cell of the same row opens for typing.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex antes = currentIndex();
    if (!tabular(hint == QAbstractItemDelegate::EditNextItem)) {
        QAbstractScrollArea::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    const QModelIndex agora = currentIndex();
    if (agora != antes && agora.row() == antes.row() && (agora.flags() & Qt::ItemIsEditable)) edit(agora);
}

QModelIndex VisaoGrade::moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) {
    if (!m_grade || !currentIndex().isValid() || m_grade->columnCount() == 0)
        return QTableView::moveCursor(acao, modificadores);
    const bool adiante = acao == MoveRight || acao == MoveNext;
    switch (acao) {
    case MoveRight:
    case MoveLeft:
    case MoveNext:
    case MovePrevious: {
        const auto [linha, coluna] = m_grade->celulaVizinha(currentIndex().row(), currentIndex().column(), adiante,
                                                            acao == MoveNext || acao == MovePrevious);
        return linha >= 0 ? m_grade->index(linha, coluna) : currentIndex();
    }
    default: return QTableView::moveCursor(acao, modificadores);
    }
}

}  // namespace kvo
