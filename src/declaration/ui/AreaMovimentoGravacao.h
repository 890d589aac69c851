#pragma once
// The two economic movement areas with their behaviour and save: the boxes
// cleared on entry and rewritten on leaving with the figures recomputed, the
// activity choice, the Imune and school-agreement boxes, and the rules and
// writes of MovimentoEconomico and MovimentoEducacao.

#include "declaration/ui/AreasRegistro.h"

namespace kvo {

class AreaMovimentoGravacao : public AreaMovimento {
public:
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    bool ValidarArea(frmDecDeclaracao& editor) override;
    bool GravarArea(frmDecDeclaracao& editor) override;
};

class AreaMovimentoEducacaoGravacao : public AreaMovimentoEducacao {
public:
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void preencher(frmDecDeclaracao& editor) override;
    bool ValidarArea(frmDecDeclaracao& editor) override;
    bool GravarArea(frmDecDeclaracao& editor) override;
    QString contextoAposGravacao(frmDecDeclaracao& editor) const override;
};

}  // namespace kvo
