#pragma once
// Makes the payment slip's bar code printable.

namespace kvo {

// The bar code of the payment slip is drawn as bars by the print renderer,
// so there is no font to install here: nothing to do, nothing reported.
void InstalarFonteCodigoBarras();

}  // namespace kvo
