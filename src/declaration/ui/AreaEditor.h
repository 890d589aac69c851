#pragma once
// One area of the declaration editor as the editor's shell sees it. Each area
// builds its controls into its frame, fills, clears and enables them, and
// answers the record toolbar. The shell dispatches on the current area
// through this interface, so saving, deleting and the document grids plug in
// by giving the editor their own AreaEditor (see instalarAreasEditor).
//
// Confirmar and Excluir of an area that has no implementation refuse with a
// message and leave the pending edit in place.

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
    // Checks the area's pending input; false refuses the save.
    virtual bool ValidarArea(frmDecDeclaracao&) { return true; }
    // Saves the pending change. The default refuses with a message.
    virtual void ConfirmarOperacao(frmDecDeclaracao& editor);
    // Deletes the shown record(s). The default refuses with a message.
    virtual void ExcluirRegistro(frmDecDeclaracao& editor);

private:
    Area m_area;
};

// Gives the editor one AreaEditor per area: the record areas of the shell,
// and plain ones for the grids and summaries.
void instalarAreasEditor(frmDecDeclaracao& editor);

}  // namespace kvo
