#pragma once
// One area of the declaration editor as the editor's shell sees it. Each area
// builds its controls into its frame, fills, clears and enables them, and
// answers the record toolbar. The shell dispatches on the current area
// through this interface, so saving, deleting and the document grids plug in
// by giving the editor their own AreaEditor (see instalarAreasEditor).
//
// Confirmar of an area that has no implementation refuses with a message and
// leaves the pending edit in place.

#include "declaration/AreasDeclaracao.h"

class QGroupBox;

namespace kvo {

class frmDecDeclaracao;
struct EstadoEditor;

class AreaEditor {
public:
    explicit AreaEditor(Area area) : m_area(area) {}
    virtual ~AreaEditor() = default;
    Area area() const { return m_area; }

    // Builds the area's controls into its frame; called once.
    virtual void montar(frmDecDeclaracao& editor, QGroupBox* frame);

    // Single-record areas: the record shown and the insert flag.
    virtual bool temRegistro(const EstadoEditor& estado) const;
    virtual bool inserindo(const EstadoEditor& estado) const;
    // Controls from the current row (the loading flag is set).
    virtual void preencher(frmDecDeclaracao&) {}
    // Empties the controls (the loading flag is set).
    virtual void limpar(frmDecDeclaracao&) {}
    virtual void habilitarEdicao(frmDecDeclaracao&, bool) {}
    // The area's key boxes or buttons that depend on an insert.
    virtual void habilitarChave(frmDecDeclaracao&, bool) {}

    // Fills the area. Single-record areas run the shared steps (toolbar,
    // insert, no record, fill); other areas only set their toolbar.
    virtual void PreencherRegistro(frmDecDeclaracao& editor);
    virtual void InserirRegistro(frmDecDeclaracao& editor);
    virtual void CancelarOperacao(frmDecDeclaracao& editor);

    // Saving. The editor's ConfirmarOperacao is the frame every save goes
    // through; an area plugs in by overriding these.
    //
    // Single-record areas (taxpayer, responsible persons, the two movements,
    // declared service, own-ISS summary of an "SU" declaration): the frame
    // calls ValidarArea, then GravarArea, then ConcluirGravacao, all under one
    // failure handler (the database error box; no refill, context change or
    // recompute after a failure).
    //
    // Checks the area's pending input; false refuses the save after showing
    // the first failing rule. Grid rows are checked here too (the row writer
    // calls the editor's ValidarArea before it stores a row).
    virtual bool ValidarArea(frmDecDeclaracao&) { return true; }
    // Writes the area: an insert while the area's insert flag is set (the
    // write clears it), else an update of the shown row. True when written;
    // the default refuses with a message and writes nothing.
    virtual bool GravarArea(frmDecDeclaracao& editor);
    // The steps after a successful write: refill, context and the
    // declaration's totals, in the area's order. `inseriu`: the write was an
    // insert.
    virtual void ConcluirGravacao(frmDecDeclaracao& editor, bool inseriu);
    // The context the area rests in after a save.
    virtual QString contextoAposGravacao(frmDecDeclaracao& editor) const;
    // After the declared-service area's refill: the service's own totals.
    virtual void AtualizarTotaisServico(frmDecDeclaracao& editor);
    //
    // Grid areas (issued invoices, services taken, coupons): the frame does
    // not validate; it asks the grid to store its pending row (the grid's
    // store or add request reaches the row writer, which validates, writes,
    // recomputes and sets the context). Failures here are not reported.
    virtual void ArmazenarLinhaPendente(frmDecDeclaracao&) {}
    // Makes the grid's new-row line current, in the current column; a row
    // in edit keeps the cursor.
    virtual void IrParaLinhaNova(frmDecDeclaracao&) {}
    // Puts the waiting substitute note into the current new row.
    virtual void PopularNotaCancelada(frmDecDeclaracao&) {}

    // Deletes the shown record(s), by area (ExclusaoArea.h).
    virtual void ExcluirRegistro(frmDecDeclaracao& editor);

private:
    Area m_area;
};

// Gives the editor one AreaEditor per area: the record areas of the shell,
// and plain ones for the grids and summaries.
void instalarAreasEditor(frmDecDeclaracao& editor);

}  // namespace kvo
