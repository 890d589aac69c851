#pragma once
// Excluir of the declaration editor, by area: the whole declaration (taxpayer
// area), the selected rows of a document grid, the declared service, the
// movement row and the professionals row. Every delete asks first. The
// responsible persons and the withheld-ISS summary delete nothing.

#include "declaration/AreasDeclaracao.h"

namespace kvo {

class frmDecDeclaracao;

void ExcluirRegistroArea(frmDecDeclaracao& editor, Area area);

}  // namespace kvo
