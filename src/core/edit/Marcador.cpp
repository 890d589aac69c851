/*
 * Builds the bookmark text of a row index.
 */
#include "core/edit/Marcador.h"

namespace kvo {

QString CriarMarcador(int indice) {
    // A negative keeps its minus sign, with no blank.
    return indice >= 0 ? QStringLiteral(" %1").arg(indice) : QString::number(indice);
}

}  // namespace kvo
