#pragma once
// Material invoices of a declared construction service (table 02 of kinds
// CS, CO, CT and OS): material a supplier sold or transferred for the works.
// Stored as rows of NotaFiscalMaterial of the declared service.

#include "import/CamposRegistro.h"
#include "import/RegistrosDocumentosFiscais.h"

namespace kvo {

bool ImportarRegistroNotaMaterial(ContextoRegistro& contexto, const QString& linha, QString& mensagem);

// The fields of a material invoice line of the declared service's kind.
const registro::LeiauteCampos& camposNotaMaterial(const QString& kind);

}  // namespace kvo
