#include "core/rules/FonteCodigoBarras.h"

namespace kvo {

void InstalarFonteCodigoBarras() {
    // Intentionally empty: the renderer draws the Interleaved 2 of 5 bars
    // itself and needs no installed font.
}

}  // namespace kvo
