#pragma once
// What the fiscal-document import asks of the declaration editor when the
// user closes it with "Fechar": the editor's fiscal area shows the imported
// rows again. The editor implements this interface; tests record the calls.

#include <QString>

namespace kvo {

class EditorDadosFiscais {
public:
    // The sub-area buttons of the editor's fiscal-data tab.
    enum class Area { CupomFiscal, MovimentoEconomico, NotasEmitidas, Servico, NotasRecebidas };

    virtual ~EditorDadosFiscais() = default;
    // Whether the area's button has a bold caption (the area shown).
    virtual bool areaEmNegrito(Area area) const = 0;
    // Lays the tab out for the service type and opens its first area.
    virtual void ConfigurarDadosFiscais(const QString& tipoServico) = 0;
    // The click of the area's button: shows the area and reads its rows again.
    virtual void clicarArea(Area area) = 0;
};

// The area shown: the first bold button in the order coupons, economic
// movement, issued invoices, declared service, services taken; false when none.
bool areaAtiva(const EditorDadosFiscais& editor, EditorDadosFiscais::Area& area);

// Refreshes the editor after an import into a declaration of this type.
void AtualizarEditorAoFechar(EditorDadosFiscais& editor, const QString& tipoServico);

}  // namespace kvo
