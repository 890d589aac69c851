/*
 * Opens the issued-invoice follow-up dialogs over the declaration editor. Each dialog gets the
 * editor's reference month and year, with 0 as the last argument.
 */
#include "declaration/ui/DialogosNotaEmitidaJanelas.h"

#include "declaration/ui/frmDecDeclaracao.h"
#include "declaration/ui/ControlesCompetencia.h"
#include "declaration/ui/frmDadosCupomNotaEmitida.h"
#include "documents/ui/frmNotaExtraviadaCancelada.h"

namespace kvo {

void DialogosNotaEmitidaJanelas::notaExtraviadaCancelada(frmDecDeclaracao& editor, const QString& situacao,
                                                         bool insercao, qint64 sqNotaFiscalEmit) {
    {
        frmNotaExtraviadaCancelada dialogo(&editor);
        centralizarSobre(&dialogo, &editor);
        dialogo.Exibir(editor, situacao, insercao, sqNotaFiscalEmit, editor.PmmRef, editor.PaaRef, 0);
    }
    trazerParaFrente(editor, editor.findChild<QWidget*>(QStringLiteral("tdbNotaFiscalEmitida")));
}

void DialogosNotaEmitidaJanelas::dadosCupom(frmDecDeclaracao& editor, const QString& situacao, bool insercao,
                                            qint64 sqNotaFiscalEmit) {
    frmDadosCupomNotaEmitida dialogo(&editor);
    // The cancel callback holds the editor by reference; the editor outlives this local dialog.
    dialogo.Exibir({&editor, [&editor] { editor.CancelarOperacao(); }}, situacao, insercao, sqNotaFiscalEmit,
                   editor.PmmRef, editor.PaaRef, 0);
}

}  // namespace kvo
