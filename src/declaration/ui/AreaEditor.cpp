/*
 * Holds the default behaviour of the editor's areas, chosen by switching on m_area. Single-record
 * areas follow a shared cycle: temRegistro and inserindo decide what PreencherRegistro shows,
 * InserirRegistro and CancelarOperacao set or clear the editor's insert flags and refill, and
 * ConcluirGravacao runs the steps after a save in each area's order. The editor's blnCarregando
 * flag guards the fill against re-entry. instalarAreasEditor registers the concrete areas with the
 * editor.
 */
#include "declaration/ui/AreaEditor.h"

#include "core/rules/TipoServicoPrestado.h"
#include "declaration/ui/AreaCupomFiscal.h"
#include "declaration/ui/AreaMovimentoGravacao.h"
#include "declaration/ui/AreaNotasEmitidas.h"
#include "declaration/ui/AreaNotasRecebidas.h"
#include "declaration/ui/AreaResponsaveisGravacao.h"
#include "declaration/ui/AreaResumoProfissionais.h"
#include "declaration/ui/AreaServicoGravacao.h"
#include "declaration/ui/AreasRegistro.h"
#include "declaration/ui/AreasResumo.h"
#include "declaration/ui/ExclusaoArea.h"
#include "declaration/ui/frmDecDeclaracao.h"
#include "platform/Messages.h"

namespace kvo {

void AreaEditor::montar(frmDecDeclaracao&, QGroupBox*) {}

bool AreaEditor::temRegistro(const EstadoEditor& e) const {
    // A recordset counts only when it has a current row: not empty and positioned neither before
    // the first row nor after the last.
    auto atual = [](const Recordset& rs) { return !rs.isEmpty() && !rs.bof() && !rs.eof(); };
    switch (m_area) {
    case Area::Contribuinte: return !e.rsContribuinte.isEmpty() && !e.rsDeclaracao.isEmpty();
    case Area::Responsaveis: return !e.rsDeclaracao.isEmpty();
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao: return atual(e.rsMovimentoEconomico);
    case Area::Servico: return atual(e.rsServicoPrestado);
    case Area::ResumoISSProprio: return !e.rsProfissionais.isEmpty();
    // The grid areas test their row counters instead of a recordset position.
    case Area::NotasEmitidas: return e.lngQtdNotasEmitidas > 0;
    case Area::NotasRecebidas: return e.lngQtdNotasRecebidas > 0;
    case Area::CupomFiscal: return e.lngQtdCupons > 0;
    case Area::ResumoISSRetido: return false;
    }
    return false;
}

bool AreaEditor::inserindo(const EstadoEditor& e) const {
    switch (m_area) {
    case Area::Contribuinte:
    case Area::Responsaveis: return e.blnInserindoContribuinte;
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao: return e.blnInserindoMovimento;
    case Area::Servico: return e.blnInserindoServico;
    case Area::ResumoISSProprio: return e.blnInserindoProfissionais;
    default: return false;
    }
}

void AreaEditor::PreencherRegistro(frmDecDeclaracao& editor) {
    // Areas that are not single-record only set their toolbar and fill themselves.
    if (!areaRegistroUnico(m_area)) {
        editor.ConfigurarBarraArea();
        return;
    }
    // A fill already under way returns here, so that control changes made during the fill do not
    // start a second one.
    if (editor.blnCarregando) return;
    editor.blnCarregando = true;
    editor.ConfigurarBarraArea();
    if (inserindo(editor)) {
        editor.LimparArea();
        editor.HabilitarEdicaoArea(true);
        return;
    }
    if (!temRegistro(editor)) {
        editor.LimparArea();
        editor.HabilitarEdicaoArea(false);
        editor.blnCarregando = false;
        return;
    }
    editor.HabilitarEdicaoArea(true);
    preencher(editor);
    editor.blnCarregando = false;
}

// Areas without an insert flag of their own return here, without a refill.
void AreaEditor::InserirRegistro(frmDecDeclaracao& editor) {
    switch (m_area) {
    case Area::Contribuinte: editor.blnInserindoContribuinte = true; break;
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao: editor.blnInserindoMovimento = true; break;
    case Area::Servico: editor.blnInserindoServico = true; break;
    case Area::ResumoISSProprio: editor.blnInserindoProfissionais = true; break;
    default: return;
    }
    editor.PreencherRegistro();
}

void AreaEditor::CancelarOperacao(frmDecDeclaracao& editor) {
    switch (m_area) {
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao: editor.blnInserindoMovimento = false; break;
    case Area::Servico: editor.blnInserindoServico = false; break;
    case Area::ResumoISSProprio: editor.blnInserindoProfissionais = false; break;
    case Area::Contribuinte:
    case Area::Responsaveis:
    case Area::ResumoISSRetido: editor.blnInserindoContribuinte = false; break;
    default: break;
    }
    editor.ContextoEdicao = QStringLiteral("INICIAL");
    editor.AtivarContexto(editor.ContextoEdicao);
    // The loading flag is cleared before the refill; otherwise the guard in PreencherRegistro
    // would skip it.
    editor.blnCarregando = false;
    editor.PreencherRegistro();
    // A new taxpayer or declaration that was never saved: nothing to show.
    if (m_area == Area::Contribuinte && (editor.rsContribuinte.isEmpty() || editor.rsDeclaracao.isEmpty()))
        editor.Fechar();
}

bool AreaEditor::GravarArea(frmDecDeclaracao&) {
    msgBox(mensagemConfirmacaoIndisponivel(), Icone::Exclamacao);
    return false;
}

QString AreaEditor::contextoAposGravacao(frmDecDeclaracao&) const {
    switch (m_area) {
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao:
    // These areas rest in SOALTERACAO after a save; every other area returns to INICIAL.
    case Area::ResumoISSProprio: return QStringLiteral("SOALTERACAO");
    default: return QStringLiteral("INICIAL");
    }
}

void AreaEditor::AtualizarTotaisServico(frmDecDeclaracao& editor) {
    const QString tipo = editor.tipoDeclaracaoArmazenado();
    const Recordset& rs = editor.rsServicoPrestado;
    // Only construction and advertising declarations keep service totals, and only for a current
    // service row.
    if (!codigoEm(tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade}) || rs.isEmpty() ||
        rs.bof() || rs.eof())
        return;
    editor.recalculo().servico({editor.chaveDeclaracao(), rs.integer(QStringLiteral("sqServico"))}, tipo);
}

void AreaEditor::ConcluirGravacao(frmDecDeclaracao& editor, bool inseriu) {
    auto contexto = [&] {
        editor.ContextoEdicao = contextoAposGravacao(editor);
        editor.AtivarContexto(editor.ContextoEdicao);
    };
    switch (m_area) {
    case Area::Servico:
        editor.AtualizarArea();
        AtualizarTotaisServico(editor);
        editor.RecalcularTotaisDeclaracao();
        contexto();
        return;
    case Area::ResumoISSProprio:
        editor.RecalcularTotaisDeclaracao();
        editor.AtualizarArea();
        contexto();
        return;
    // After an insert the declaration's totals are recomputed both before and after the context
    // change; after an update, only after it.
    case Area::MovimentoEconomico:
    case Area::MovimentoEconomicoEducacao:
        editor.AtualizarArea();
        if (inseriu) editor.RecalcularTotaisDeclaracao();
        contexto();
        editor.RecalcularTotaisDeclaracao();
        return;
    default:
        editor.AtualizarArea();
        contexto();
        editor.RecalcularTotaisDeclaracao();
        return;
    }
}

void AreaEditor::ExcluirRegistro(frmDecDeclaracao& editor) { ExcluirRegistroArea(editor, m_area); }

// Registers ten areas, in this order, each owned by the editor through unique_ptr.
void instalarAreasEditor(frmDecDeclaracao& editor) {
    editor.definirArea(std::make_unique<AreaContribuinte>());
    editor.definirArea(std::make_unique<AreaResponsaveisGravacao>());
    editor.definirArea(std::make_unique<AreaMovimentoGravacao>());
    editor.definirArea(std::make_unique<AreaMovimentoEducacaoGravacao>());
    editor.definirArea(std::make_unique<AreaServicoGravacao>());
    editor.definirArea(std::make_unique<AreaNotasEmitidas>());
    editor.definirArea(std::make_unique<AreaNotasRecebidas>());
    editor.definirArea(std::make_unique<AreaCupomFiscal>());
    editor.definirArea(std::make_unique<AreaResumoProfissionais>());
    editor.definirArea(std::make_unique<AreaResumoISSRetido>());
}

}  // namespace kvo
