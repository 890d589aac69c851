#pragma once
// The view of an unbound grid (GradeDesvinculada): a table whose cursor,
// row commits, value-list drop-downs, hidden and skipped columns, selection
// and keys follow the model.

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

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void aplicarColunas();
    // Shows the drop-down of the open editor of a list cell; false when the
    // cell has none open.
    bool abrirLista(const QModelIndex& index);
    void sincronizarCursor();
    // Tab or Shift+Tab through the model; false when the focus should leave the grid.
    bool tabular(bool adiante);

    GradeDesvinculada* m_grade = nullptr;
    bool m_sincronizando = false;
    bool m_clicando = false;
    std::function<bool(int, int)> m_aoClicar;
    // Set when the owner took the click being released.
    bool m_cliqueAtendido = false;
};

}  // namespace kvo
