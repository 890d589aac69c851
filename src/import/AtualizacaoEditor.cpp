/*
 * Decides, once an import is closed, which fiscal sub-area of the editor to click again so that
 * its rows are read anew, going by the bold button seen before the layout is rebuilt.
 */
#include "import/AtualizacaoEditor.h"

#include "core/rules/TipoServicoPrestado.h"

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
    const bool geral = codigoEm(tipo, {TipoServicoPrestado::ServicosGerais, TipoServicoPrestado::Educacao,
                                       TipoServicoPrestado::InstituicaoFinanceira, TipoServicoPrestado::NaoPrestador,
                                       TipoServicoPrestado::Uniprofissional});
    // For the general service types every shown area except the declared service is clicked again;
    // for the other types only services taken or declared service is. For example, a general type
    // showing Servico gets no click.
    const bool clica = geral ? area != A::Servico : (area == A::NotasRecebidas || area == A::Servico);
    if (clica) editor.clicarArea(area);
}

}  // namespace kvo
