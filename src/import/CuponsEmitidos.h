#pragma once
// Fiscal coupons (one Redução Z of a coupon-printing machine a line): table
// 03 of a declaration, table 02 of a declared service of kind OC or OP.
// Stored as rows of CupomEmitido.

#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

bool ImportarRegistroCupomEmitido(ContextoRegistro& contexto, const QString& linha, QString& mensagem);

// The fields of a coupon line of a declaration of this service type (a
// construction or publicity firm's lines have no education kind).
const registro::LeiauteCampos& camposCupomEmitido(const QString& stTipoServicoPrestado);

}  // namespace kvo
