#pragma once
// Drives an unbound grid through its model as the user does, without pixels:
// type the cells of a row, click a cell, Tab along the cells, move to another
// row (which commits the row being left), confirm, select rows and delete them.

#include "platform/GradeDesvinculada.h"

#include <QList>
#include <QStringList>

namespace kvo::test {

class DriverGrade {
public:
    explicit DriverGrade(GradeDesvinculada& grade) : m_grade(grade) {}

    // Types one cell's text (parsed by the grid as the user's typing is).
    bool digitar(int linha, int coluna, const QString& texto) {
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
    GradeDesvinculada& m_grade;
};

}  // namespace kvo::test
