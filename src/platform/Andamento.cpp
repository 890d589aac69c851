#include "platform/Andamento.h"

#include <utility>

namespace kvo {

namespace {
MostradorAndamento& mostrador() {
    static MostradorAndamento m;
    return m;
}
}  // namespace

void definirMostradorAndamento(MostradorAndamento m) { mostrador() = std::move(m); }

void informarAndamento(const QString& passo) {
    // A copy is called: the window may go, and take its part away, while
    // the call lets it draw itself.
    const MostradorAndamento m = mostrador();
    if (m) m(passo);
}

}  // namespace kvo
