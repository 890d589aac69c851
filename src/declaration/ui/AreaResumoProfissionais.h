#pragma once
// The save of the own-ISS summary of a uni-professional society ("SU"): the
// rules of its three typed boxes and the writes of GravacaoProfissionais.
// The page's display (the boxes, the bands, the compensations) is the
// summary's own.

#include "declaration/ui/AreasResumo.h"

namespace kvo {

class AreaResumoProfissionais : public AreaResumoISSProprio {
public:
    bool ValidarArea(frmDecDeclaracao& editor) override;
    bool GravarArea(frmDecDeclaracao& editor) override;
};

}  // namespace kvo
