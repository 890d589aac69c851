#pragma once
// Services taken (documents of services the taxpayer took, with the ISS it
// withheld): table 02 of a declaration, table 01 of a construction or
// publicity firm's declaration. Stored as rows of NotaFiscalRecebida.

#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

bool ImportarRegistroNotaRecebida(ContextoRegistro& contexto, const QString& linha, QString& mensagem);
// The fields of its line.
const registro::LeiauteCampos& camposNotaRecebida();

}  // namespace kvo
