#pragma once
// The withholding-receipt buttons under the editor's services-taken grid:
// "Recibo de Retenção por Nota" (cmdImpRecRetencaoNota) and "Recibo de
// Retenção Agrupado" (cmdImpRecRetencaoAgrupado). They read the area's grid
// (selection and current row) and the declaration's stored documents, check
// the request and open frmEnderecoPrestadorServico.

#include "documents/ReciboRetencaoPrestador.h"

namespace kvo {

class frmDecDeclaracao;

// Puts the two buttons at the foot of the services-taken frame and wires
// them; called once the areas are built.
void instalarRecibosRetencao(frmDecDeclaracao& editor);

// The services-taken grid as the buttons see it: stored rows, selected rows,
// the current row's id (or the one selected row's when the cursor is on the
// new-row line).
SelecaoServicosTomados selecaoServicosTomados(frmDecDeclaracao& editor);

void cmdImpRecRetencaoNota_Click(frmDecDeclaracao& editor);
void cmdImpRecRetencaoAgrupado_Click(frmDecDeclaracao& editor);

}  // namespace kvo
