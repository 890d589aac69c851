#pragma once
// Issued invoices of the general layout (table 01 of a declaration of type
// "SG", "AD", "ED" or "SU"): a line of 295 characters checked field by field
// against coded rules and stored as a row of NotaFiscalEmitida.

#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

bool ImportarRegistroNotaEmitida(ContextoRegistro& contexto, const QString& linha, QString& mensagem);
// The fields of its line.
const registro::LeiauteCampos& camposNotaEmitida();

}  // namespace kvo
