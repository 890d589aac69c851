#pragma once
// The view of an unbound grid (GradeDesvinculada): a table whose cursor,
// row commits, value-list drop-downs, hidden and skipped columns, selection
// and keys follow the model. The width the columns leave free goes to the
// description columns; a cell whose text is still cut shows it whole in its
// tool tip.

#include "platform/GradeDesvinculada.h"

#include <QTableView>

#include <functional>

namespace kvo {

class VisaoGrade : public QTableView {
    Q_OBJECT
public:
    explicit VisaoGrade(QWidget* parent = nullptr);

    void definirGrade(GradeDesvinculada* grade);
    GradeDesvinculada* grade() const { return m_grade; }
    // The rows the user selected (whole rows first; see the source).
    QList<int> linhasSelecionadas() const;
    // Hands what is typed in an open cell editor to the model and closes
    // it (a toolbar button that asks the grid to store its row takes no focus
    // from the editor).
    void concluirEdicaoCelula();
    using QTableView::edit;
    // What the owner does with a click on a cell (the cursor already there).
    // It answers true when the click did something of its own (opened a
    // dialog): the view then does nothing more with that click, so no
    // drop-down or cell editor opens after it.
    void definirAoClicar(std::function<bool(int linha, int coluna)> aoClicar) { m_aoClicar = std::move(aoClicar); }
    // The width a column's caption needs, bold as the current column's is.
    int larguraTitulo(int c) const;
    // The width a column's longest text needs (its mask, a date); 0 when it
    // has none.
    int larguraConteudo(int c) const;
    // The whole pixels a cell's text takes in the grid's font, rounded up
    // (the style lays it out in fractions of a pixel).
    int larguraTexto(const QString& texto) const;
    // The width the shown columns take at their own widths, before the
    // description columns are given the free width.
    int larguraColunas() const;
    // The width the shown columns need to show their captions, their longest
    // texts and the list items of the description columns whole.
    int larguraIdeal() const;
    // Whether the cell shows its text cut short (ending in "…").
    bool textoCortado(const QModelIndex& index) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // The grid's own resize and its viewport's (a scroll bar coming or going).
    void resizeEvent(QResizeEvent* event) override;

private:
    void aplicarColunas();
    // A column's width of its own: the model's, widened for its caption and
    // its longest text.
    int larguraPropria(int c) const;
    // How much wider a description column must be to show its longest list
    // item whole; -1 when it has no list to tell.
    int faltaParaItens(int c) const;
    // Gives the width the columns leave free in the viewport to the
    // description columns.
    void distribuirSobra();
    // Shows the drop-down of the open editor of a list cell; false when the
    // cell has none open.
    bool abrirLista(const QModelIndex& index);
    void sincronizarCursor();
    // Tab or Shift+Tab through the model; false when the focus should leave the grid.
    bool tabular(bool adiante);

    GradeDesvinculada* m_grade = nullptr;
    bool m_sincronizando = false;
    bool m_clicando = false;
    // Each column's own width (larguraPropria), as last applied.
    QVector<int> m_larguras;
    bool m_distribuindo = false;
    std::function<bool(int, int)> m_aoClicar;
    // Set when the owner took the click being released.
    bool m_cliqueAtendido = false;
};

}  // namespace kvo
