#pragma once
// Subcontracted services of a declared construction service (table 03 of
// kinds CS, CO, CT and OS) and production and placement costs of a declared
// publicity service (table 02 of kind PP). Stored as rows of
// NotaServicoSubEmpreitado of the declared service.

#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

bool ImportarRegistroNotaSubEmpreitada(ContextoRegistro& contexto, const QString& linha, QString& mensagem);
// The fields of its line for the declared service's kind (as its files name it).
const registro::LeiauteCampos& camposNotaSubEmpreitada(const QString& kind);

}  // namespace kvo
