#pragma once
// Whether a received document may be saved with its provider: asks the user
// when the provider is not registered, or is registered with another
// municipality code.

#include <QString>

namespace kvo {

// Strips cpfCnpj of its mask in place; true when the document may be saved.
bool ConfirmarPrestadorDocumento(QString& cpfCnpj, const QString& municipio);

}  // namespace kvo
