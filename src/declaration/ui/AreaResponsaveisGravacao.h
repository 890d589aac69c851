#pragma once
// The responsible-persons area with its save: the rules and the update of
// the declaration row (GravacaoResponsaveis), and the accountant picker
// behind cmdPsqSelContador.

#include "declaration/ui/AreasRegistro.h"

namespace kvo {

class AreaResponsaveisGravacao : public AreaResponsaveis {
public:
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    bool ValidarArea(frmDecDeclaracao& editor) override;
    bool GravarArea(frmDecDeclaracao& editor) override;
};

}  // namespace kvo
