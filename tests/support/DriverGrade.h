#pragma once
// Drives an unbound grid through its model as the user does, without pixels:
// type the cells of a row, click a cell, Tab along the cells, move to another
// row (which commits the row being left), confirm, select rows and delete them.
// Where a view shows the grid, every cell is typed through the cell's own
// editor, as the user types it; a grid no view shows takes a cell's text into
// its model, parsed as typing is.

#include "platform/GradeDesvinculada.h"
#include "platform/ui/VisaoGrade.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTest>

namespace kvo::test {

class DriverGrade {
public:
    explicit DriverGrade(GradeDesvinculada& grade) : m_grade(grade) {}

    // Types one cell's text: through the cell's own editor where a view
    // shows the grid (see digitarNoEditor), else into the model.
    bool digitar(int linha, int coluna, const QString& texto) {
        VisaoGrade* visao = visaoDaGrade();
        return visao ? digitarNoEditor(*visao, linha, coluna, texto) : gravarNoModelo(linha, coluna, texto);
    }
    // Puts a cell's text into the grid's model, parsed as typing is, with no
    // editor, key filter or typing pattern: only for a value the test stands
    // for as already stored, or a grid that no view shows.
    bool gravarNoModelo(int linha, int coluna, const QString& texto) {
        return m_grade.setData(m_grade.index(linha, coluna), texto, Qt::EditRole);
    }
    // Types the texts into consecutive cells from `primeiraColuna`; an empty
    // text leaves its cell alone. False at the first cell refused.
    bool digitarLinha(int linha, const QStringList& textos, int primeiraColuna = 0) {
        for (int i = 0; i < textos.size(); ++i)
            if (!textos.at(i).isEmpty() && !digitar(linha, primeiraColuna + i, textos.at(i))) return false;
        return true;
    }
    // Types a row on the new-row line.
    bool digitarLinhaNova(const QStringList& textos, int primeiraColuna = 0) {
        return digitarLinha(m_grade.linhaNova(), textos, primeiraColuna);
    }
    // Types a cell as the user does: a click on the cell, the cell's own
    // editor opened (a drop-down or a box, the owner asked first), every key
    // into it (the owner's key filter and the column's typing pattern apply)
    // and the cell left, the editor handing over what it holds. False when
    // the cell took no editor (the owner or a lock refused it).
    bool digitarNoEditor(VisaoGrade& visao, int linha, int coluna, const QString& texto) {
        if (!m_grade.apontarCelula(linha, coluna)) return false;
        const QModelIndex celula = m_grade.index(linha, coluna);
        if (visao.currentIndex() != celula) return false;
        visao.edit(celula);
        QWidget* editor = visao.indexWidget(celula);
        if (!editor) return false;
        // A list that takes no typing: an item named by its value or its
        // text is picked and handed over as the cell is left; anything else
        // is keyed in (the owner's letters, the list's own search).
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable()) {
            int i = combo->findData(texto);
            if (i < 0) i = combo->findText(texto);
            if (i >= 0) {
                combo->setCurrentIndex(i);
                visao.concluirEdicaoCelula();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return true;
            }
        }
        // An open cell's text is typed over, as a double click's selection is.
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
        else if (auto* caixa = qobject_cast<QLineEdit*>(editor)) caixa->selectAll();
        for (const QChar ch : texto) QTest::keyClicks(editor, QString(ch));
        visao.concluirEdicaoCelula();
        // The closed editor goes, as the event loop would take it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
    bool irParaLinha(int linha) { return m_grade.moverLinha(linha); }
    // A click on a cell.
    bool clicar(int linha, int coluna) { return m_grade.apontarCelula(linha, coluna); }
    // Tab (Shift+Tab when `adiante` is false); false when the focus would
    // leave the grid.
    bool tab(bool adiante = true) { return m_grade.tabular(adiante); }
    bool confirmar() { return m_grade.confirmarLinha(); }
    void selecionar(const QList<int>& linhas) { m_grade.definirSelecao(linhas); }
    bool excluirSelecionadas() { return m_grade.excluirSelecionadas(); }
    QString texto(int linha, int coluna) const { return m_grade.texto(linha, coluna); }
    QStringList textosLinha(int linha) const {
        QStringList r;
        for (int c = 0; c < m_grade.columnCount(); ++c) r << texto(linha, c);
        return r;
    }

private:
    // The view that shows this grid, if a window has one.
    VisaoGrade* visaoDaGrade() const {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* visao = qobject_cast<VisaoGrade*>(w); visao && visao->grade() == &m_grade) return visao;
        return nullptr;
    }

    GradeDesvinculada& m_grade;
};

}  // namespace kvo::test
