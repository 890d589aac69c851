#pragma once
// The declaration editor as the fiscal-document import sees it: the bold
// sub-area button tells which area was shown, and the editor lays out its
// fiscal-data tab and reopens that area after an import.

#include "import/AtualizacaoEditor.h"

namespace kvo {

class frmDecDeclaracao;

class EditorDadosFiscaisJanela : public EditorDadosFiscais {
public:
    explicit EditorDadosFiscaisJanela(frmDecDeclaracao& editor) : m_editor(editor) {}
    bool areaEmNegrito(Area area) const override;
    void ConfigurarDadosFiscais(const QString& tipoServico) override;
    void clicarArea(Area area) override;

private:
    frmDecDeclaracao& m_editor;
};

}  // namespace kvo
