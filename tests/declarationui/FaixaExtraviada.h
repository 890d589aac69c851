#pragma once
// The lost-invoice dialog filled as the user fills it for one range: lost on
// 05/03/2010, série A, numbers 5 to 7 of the service invoice kind, lost by
// "Perda"; then OK.

#include "support/JanelaTeste.h"

#include <QDialog>

namespace kvo::test {

inline void preencherFaixaExtraviada(QDialog& dlg) {
    digitar(&dlg, "txtDtExtravio", "05032010");
    digitar(&dlg, "txtSerieNFExtraviada", "A");
    escolher(&dlg, "cmbTipoDocumentoNFExtraviada", "Nota Fiscal de Prestação de Serviços");
    digitar(&dlg, "txtNumeracaoInicial", "5");
    digitar(&dlg, "txtNumeracaoFinal", "7");
    escolher(&dlg, "cmbJustificativa", "Perda");
    clicar(&dlg, "cmdOK");
}

}  // namespace kvo::test
