/*
 * Builds three read-only summary grids and feeds them from one recordset that lives on the editor,
 * rsResumo. instalar creates a single GradesResumo as a child of the editor and builds each grid
 * hidden in its frame. atualizar later finds that child by object name and calls abrir, which
 * picks the grid for the declaration's stored type, shows it, reopens rsResumo and reloads that
 * grid. Each grid asks for its rows and cells through totalLinhas and valorCelula, which answer
 * only for the grid chosen last.
 */
#include "declaration/ui/GradesResumo.h"

#include "core/totals/ConsultasArmazenadas.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Money.h"
#include "platform/ui/VisaoGrade.h"

#include <QGroupBox>

namespace kvo {

GradesResumo::GradesResumo(frmDecDeclaracao& editor) : QObject(&editor), m_editor(editor) {
    // atualizar looks the object up by this name, so renaming it makes every atualizar call
    // silently do nothing.
    setObjectName(QStringLiteral("gradesResumo"));
}

void GradesResumo::instalar(frmDecDeclaracao& editor) {
    auto* r = new GradesResumo(editor);
    r->montar(GradeResumo::ServicosGerais, editor.frameArea(Area::ResumoISSProprio));
    r->montar(GradeResumo::PP, editor.frameArea(Area::ResumoISSProprio));
    r->montar(GradeResumo::ISSRetido, editor.frameArea(Area::ResumoISSRetido));
}

void GradesResumo::montar(GradeResumo g, QWidget* frame) {
    auto* grade = new GradeDesvinculada(*this, this);
    const QStringList titulos = titulosResumo(g);
    grade->definirColunas(titulos);
    // Every column is locked and changes are off; together with NoEditTriggers below, no cell can
    // be edited.
    for (int c = 0; c < titulos.size(); ++c) grade->travarColuna(c);
    grade->permitirAlteracao(false);
    // The rate in column 0 uses the "##0.00" pattern in the withheld grid and "##0.0" in the
    // own-ISS grids.
    const QString formatoAliquota = g == GradeResumo::ISSRetido ? QStringLiteral("##0.00") : QStringLiteral("##0.0");
    grade->definirFormato(0, [formatoAliquota](const QVariant& v) { return formatarNumero(v.toDouble(), formatoAliquota); });
    // In the PP grid column 1 gets no money format or right alignment; money columns start at 2
    // there and at 1 in the others.
    const int primeiroValor = g == GradeResumo::PP ? 2 : 1;
    for (int c = primeiroValor; c < titulos.size(); ++c) {
        grade->definirFormato(c, [](const QVariant& v) { return formatarValor(v.toDouble()); });
        grade->definirAlinhamento(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* visao = new VisaoGrade(frame);
    visao->setObjectName(nomeGradeResumo(g));
    visao->definirGrade(grade);
    visao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    visao->setFocusPolicy(Qt::NoFocus);
    visao->setSelectionMode(QAbstractItemView::NoSelection);
    // Width leaves 8 px on each side of the frame; the PP grid is 200 px tall and the others 160.
    visao->setGeometry(8, 20, frame->width() - 16, g == GradeResumo::PP ? 200 : 160);
    visao->hide();
    m_grades[g] = grade;
    m_visoes[g] = visao;
}

GradeDesvinculada* GradesResumo::grade(GradeResumo g) const {
    const auto it = m_grades.find(g);
    return it == m_grades.end() ? nullptr : it->second;
}

void GradesResumo::atualizar(frmDecDeclaracao& editor, bool retido) {
    // Only a direct child is searched; if instalar never ran on this editor, nothing happens.
    if (auto* r = editor.findChild<GradesResumo*>(QStringLiteral("gradesResumo"), Qt::FindDirectChildrenOnly))
        r->abrir(retido);
}

void GradesResumo::abrir(bool retido) {
    m_tipo = m_editor.tipoDeclaracaoArmazenado();
    const FonteResumo fonte = fonteResumo(retido, m_tipo);
    // Grids of the other summary keep what they showed; this one is read again.
    for (auto& [g, visao] : m_visoes)
        if ((g == GradeResumo::ISSRetido) == retido) visao->setVisible(g == fonte.grade);
    m_atual = fonte.grade;
    // With no query for this type or no declaration record, an empty Recordset is used, so the
    // count below is 0 and the grid shows no rows.
    m_editor.rsResumo = fonte.consulta.isEmpty() || m_editor.rsDeclaracao.isEmpty()
                            ? Recordset()
                            : abrirConsulta(fonte.consulta, m_editor.chaveDeclaracao().parametros());
    m_editor.lngQtdResumo = m_editor.rsResumo.recordCount();
    if (GradeDesvinculada* g = grade(fonte.grade)) g->recarregar();
}

int GradesResumo::totalLinhas(const GradeDesvinculada& g) {
    // Compared by address: every grid except the one abrir chose last reports 0 rows, even though
    // its view may still be visible.
    return &g == grade(m_atual) ? static_cast<int>(m_editor.lngQtdResumo) : 0;
}

QVariant GradesResumo::valorCelula(const GradeDesvinculada&, int linha, int coluna) {
    try {
        // Any exception while positioning or reading leaves that cell empty instead of escaping
        // into the view's painting.
        m_editor.rsResumo.setAbsolutePosition(linha);
        return valorResumo(m_atual, m_tipo, m_editor.rsResumo, coluna);
    } catch (...) {
        return {};
    }
}

}  // namespace kvo
