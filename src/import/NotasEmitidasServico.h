#pragma once
// Issued invoices of a declared construction or publicity service (table 01
// of a service import), in three layouts:
// - 280 characters, for the firm's other services: the general layout
//   without the ISS field, with a rate from 2,00 to 5,00 and no receipts;
// - 234 characters: the retained ISS in place of the rate and no taker; the
//   rate and the taker are the declared service's;
// - 249 characters: the 234-character layout with the taker in the line.
// Every row takes the declared service's number.

#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

bool ImportarRegistroNotaEmitidaOutros(ContextoRegistro& contexto, const QString& linha, QString& mensagem);
bool ImportarRegistroNotaEmitidaServico(ContextoRegistro& contexto, const QString& linha, QString& mensagem);
bool ImportarRegistroNotaEmitidaTomador(ContextoRegistro& contexto, const QString& linha, QString& mensagem);

// The fields of the lines of each.
const registro::LeiauteCampos& camposNotaEmitidaOutros();
const registro::LeiauteCampos& camposNotaEmitidaServico();
const registro::LeiauteCampos& camposNotaEmitidaTomador();

}  // namespace kvo
