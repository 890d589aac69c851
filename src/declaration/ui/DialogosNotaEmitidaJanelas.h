#pragma once
// The program's follow-up dialogs of an issued invoice in the declaration
// editor: what the row writer and the situation cell open.

#include "declaration/ui/AreaNotasEmitidas.h"

namespace kvo {

class DialogosNotaEmitidaJanelas : public DialogosNotaEmitida {
public:
    // "Notas Fiscais Canceladas" / "Extraviadas" over the editor.
    void notaExtraviadaCancelada(frmDecDeclaracao& editor, const QString& situacao, bool insercao,
                                 qint64 sqNotaFiscalEmit) override;
    // "Dados Cupom Fiscal"; "Cancelar" runs the editor's CancelarOperacao.
    void dadosCupom(frmDecDeclaracao& editor, const QString& situacao, bool insercao, qint64 sqNotaFiscalEmit) override;
};

}  // namespace kvo
