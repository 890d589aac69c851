#pragma once
// The save of the own-ISS summary of a uni-professional society ("SU"): the
// rules of its three typed boxes and the writes of GravacaoProfissionais.
// The area's display (the boxes, the bands, the compensations) is built by
// the summary itself.

#include "declaration/ui/AreaEditor.h"

namespace kvo {

class AreaResumoProfissionais : public AreaEditor {
public:
    AreaResumoProfissionais() : AreaEditor(Area::ResumoISSProprio) {}
    bool ValidarArea(frmDecDeclaracao& editor) override;
    bool GravarArea(frmDecDeclaracao& editor) override;
};

}  // namespace kvo
