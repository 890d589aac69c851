/*
 * Opens the emitted-note coupon dialog with the declaration editor as its parent, passing a cancel
 * callback that runs the editor's CancelarOperacao, plus the editor's PmmRef and PaaRef.
 */
#include "documents/ui/DialogosNotaEmitidaJanelas.h"

#include "declaration/ui/frmDecDeclaracao.h"
#include "documents/ui/frmDadosCupomNotaEmitida.h"

namespace kvo {

void DialogosNotaEmitidaJanelas::dadosCupom(frmDecDeclaracao& editor, const QString& situacao, bool insercao,
                                            qint64 sqNotaFiscalEmit) {
    frmDadosCupomNotaEmitida dialogo(&editor);
    dialogo.Exibir({&editor, [&editor] { editor.CancelarOperacao(); }}, situacao, insercao, sqNotaFiscalEmit,
                   editor.PmmRef, editor.PaaRef, 0);
}

}  // namespace kvo
