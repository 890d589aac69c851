/*
 * Sends status-bar notices to one display kept in a function-local static; with none installed,
 * mostrarAvisoStatus does nothing.
 */
#include "core/sessao/AvisoStatus.h"

namespace kvo {

namespace {
ExibidorAvisoStatus& exibidor() {
    static ExibidorAvisoStatus e;
    return e;
}
}  // namespace

void definirExibidorAvisoStatus(ExibidorAvisoStatus e) { exibidor() = std::move(e); }

void mostrarAvisoStatus(const QString& texto) {
    if (exibidor()) exibidor()(texto);
}

}  // namespace kvo
