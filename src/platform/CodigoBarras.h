#pragma once
// Bar codes of printed documents: Interleaved 2 of 5 (the bank-collection
// code of the payment slip), encoded by the Zint library.

#include <QString>

namespace kvo {

// The modules of the Interleaved 2 of 5 symbol of a digit string, from the
// start pattern to the stop pattern: '1' a bar module, '0' a space module
// (a wide element is three modules, a narrow one one module). The string
// must hold an even, non-zero number of digits; otherwise the answer is
// empty and `erro` says why.
QString modulosIntercalado2de5(const QString& digitos, QString* erro = nullptr);

}  // namespace kvo
