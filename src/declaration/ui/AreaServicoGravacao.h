#pragma once
// The declared-service area with its save, its controls' handlers (the kind
// and deduction lists, the client number's mask and check, the initial
// balance) and its buttons to the deduction map and the document import.

#include "declaration/ServicosDeclarados.h"
#include "declaration/ui/AreasRegistro.h"

namespace kvo {

class AreaServicoGravacao : public AreaServico {
public:
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    bool ValidarArea(frmDecDeclaracao& editor) override;
    bool GravarArea(frmDecDeclaracao& editor) override;
    void ConcluirGravacao(frmDecDeclaracao& editor, bool inseriu) override;

    // What the area's controls hold.
    static CamposServico camposDaArea(frmDecDeclaracao& editor);
    // The handlers of the lists and buttons (also run when the program sets a list).
    static void cmbTipoServicoCCivil_Click(frmDecDeclaracao& editor);
    static void cmbTipoServicoPProp_Click(frmDecDeclaracao& editor);
    static void cmbDeducaoMaterial_Click(frmDecDeclaracao& editor);
    static void cmdMapaDeducao_Click(frmDecDeclaracao& editor);
    static void cmdImportarDocumentoServico_Click(frmDecDeclaracao& editor);
    // "Dados Fiscais do Serviço": the issued-documents window of the service
    // shown (AberturaNotasServico.cpp).
    static void cmdNFEmitida_Click(frmDecDeclaracao& editor);

private:
    // What ValidarArea accepted, for the write that follows it.
    CamposServico m_campos;
    qint64 m_sqGravado = 0;
};

}  // namespace kvo
