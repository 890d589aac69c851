/*
 * The keypad's point becomes a comma when the value takes the comma and is a number or refuses the
 * point; other keys pass `aceita` unchanged or drop.
 */
#include "platform/TeclaDigitada.h"

namespace kvo {

QChar caractereDaTecla(QChar digitado, Qt::KeyboardModifiers modificadores,
                       const std::function<bool(QChar)>& aceita, bool numero) {
    const QChar virgula(QLatin1Char(','));
    if (digitado == QLatin1Char('.') && (modificadores & Qt::KeypadModifier) && aceita(virgula) &&
        (numero || !aceita(digitado)))
        return virgula;
    return aceita(digitado) ? digitado : QChar();
}

}  // namespace kvo
