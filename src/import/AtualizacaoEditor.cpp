#include "import/AtualizacaoEditor.h"


namespace kvo {

bool areaAtiva(const EditorDadosFiscais& editor, EditorDadosFiscais::Area& area) {
    using A = EditorDadosFiscais::Area;
    for (const A a : {A::CupomFiscal, A::MovimentoEconomico, A::NotasEmitidas, A::Servico, A::NotasRecebidas})
        if (editor.areaEmNegrito(a)) {
            area = a;
            return true;
        }
    return false;
}

void AtualizarEditorAoFechar(EditorDadosFiscais& editor, const QString& tipo) {
    using A = EditorDadosFiscais::Area;
    // Read before the layout changes the captions.
    A area = A::NotasEmitidas;
    const bool ativa = areaAtiva(editor, area);
    editor.ConfigurarDadosFiscais(tipo);
    if (!ativa) return;
    const bool geral = tipo == QLatin1String("SG") || tipo == QLatin1String("ED") || tipo == QLatin1String("AD") ||
                       tipo == QLatin1String("NP") || tipo == QLatin1String("SU");
    const bool clica = geral ? area != A::Servico : (area == A::NotasRecebidas || area == A::Servico);
    if (clica) editor.clicarArea(area);
}

}  // namespace kvo
