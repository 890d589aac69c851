#pragma once
// Fiscal coupons (one Redução Z of a coupon-printing machine a line): table
// 03 of a declaration, table 02 of a declared service of kind OC or OP.
// Stored as rows of CupomEmitido.

#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

bool ImportarRegistroCupomEmitido(ContextoRegistro& contexto, const QString& linha, QString& mensagem);

}  // namespace kvo
