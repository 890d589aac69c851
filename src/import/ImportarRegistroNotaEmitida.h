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

// The ISS of a note: value (in centavos) times rate (in hundredths of a per
// cent) over 100, in whole centavos, an exact half going to the even centavo.
qint64 issEmCentavos(qint64 valorCentavos, qint64 aliquotaCentesimos);

}  // namespace kvo
