#include "core/rules/Brancos.h"

namespace kvo {

QString semBrancosNasPontas(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio) == QLatin1Char(' ')) ++inicio;
    while (fim > inicio && texto.at(fim - 1) == QLatin1Char(' ')) --fim;
    return texto.mid(inicio, fim - inicio);
}

}  // namespace kvo
