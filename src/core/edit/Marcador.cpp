#include "core/edit/Marcador.h"

namespace kvo {

QString CriarMarcador(int indice) {
    return indice >= 0 ? QStringLiteral(" %1").arg(indice) : QString::number(indice);
}

namespace {
// Reads a bookmark as a number; a text that is no number reads as 0.
int lerMarcador(const QVariant& marcador) {
    bool ok = false;
    const double v = marcador.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<int>(v) : 0;
}
}  // namespace

int IndiceMarcador(const QVariant& marcador, int deslocamento, int totalLinhas) {
    int indice;
    if (marcador.isNull()) indice = deslocamento < 0 ? totalLinhas + deslocamento : deslocamento - 1;
    else indice = lerMarcador(marcador) + deslocamento;
    return (indice >= 0 && indice < totalLinhas) ? indice : kSemLinha;
}

QVariant MarcadorRelativo(const QVariant& marcador, int deslocamento, int totalLinhas) {
    const int indice = IndiceMarcador(marcador, deslocamento, totalLinhas);
    return indice == kSemLinha ? QVariant() : QVariant(CriarMarcador(indice));
}

int IncrementarContador(int& contador) { return ++contador; }

}  // namespace kvo
