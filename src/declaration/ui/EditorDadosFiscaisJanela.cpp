/*
 * Adapts the declaration editor to the import's EditorDadosFiscais interface. Each Area maps to
 * one of five sub-area buttons, and a bold font on that button is read as the area being shown.
 * Clicking an area calls the editor's matching click handler.
 */
#include "declaration/ui/EditorDadosFiscaisJanela.h"

#include "declaration/ui/frmDecDeclaracao.h"

#include <QPushButton>

namespace kvo {

namespace {
const char* nomeBotao(EditorDadosFiscais::Area area) {
    using A = EditorDadosFiscais::Area;
    switch (area) {
    case A::CupomFiscal: return "cmdCupomFiscal";
    case A::MovimentoEconomico: return "cmdMovimentoEconomico";
    case A::NotasEmitidas: return "cmdNotasEmitidas";
    case A::Servico: return "cmdServico";
    case A::NotasRecebidas: return "cmdNotasRecebidas";
    }
    return "";
}
}  // namespace

bool EditorDadosFiscaisJanela::areaEmNegrito(Area area) const {
    auto* b = m_editor.findChild<QPushButton*>(QString::fromLatin1(nomeBotao(area)));
    // A button that is not found counts as not bold.
    return b && b->font().bold();
}

// The service type is passed straight to the editor, which lays out its fiscal-data tab from it.
void EditorDadosFiscaisJanela::ConfigurarDadosFiscais(const QString& tipoServico) {
    m_editor.ConfigurarDadosFiscais(tipoServico);
}

void EditorDadosFiscaisJanela::clicarArea(Area area) {
    using A = EditorDadosFiscais::Area;
    switch (area) {
    case A::CupomFiscal: m_editor.cmdCupomFiscal_Click(); break;
    case A::MovimentoEconomico: m_editor.cmdMovimentoEconomico_Click(); break;
    case A::NotasEmitidas: m_editor.cmdNotasEmitidas_Click(); break;
    case A::Servico: m_editor.cmdServico_Click(); break;
    case A::NotasRecebidas: m_editor.cmdNotasRecebidas_Click(); break;
    }
}

}  // namespace kvo
