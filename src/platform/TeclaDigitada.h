#pragma once
// What a typed key puts into a value, the one rule of every box and grid
// cell: a key types its own character, except the keypad's decimal key.
// That key types "." where the keyboard is not set for Brazil; in a number
// that takes the decimal comma (an amount, a rate) it is that comma, as on a
// Brazilian keyboard: never dropped ("1500" keypad-point "25" would read
// 150025) and never shown as a point ("3.00" for the rate 3,00). A text
// (a description, a série) keeps the "." the key types.

#include <QChar>
#include <Qt>

#include <functional>

namespace kvo {

// The character the key typing `digitado` with `modificadores` puts into a
// value that takes the characters `aceita` lets through: the decimal comma
// for the keypad's "." where the value takes the comma and is a number
// (`numero`: a box or column of a number's kind) or takes no "."; else
// `digitado` itself when the value takes it; a null QChar when the value
// takes neither (the key is dropped).
QChar caractereDaTecla(QChar digitado, Qt::KeyboardModifiers modificadores,
                       const std::function<bool(QChar)>& aceita, bool numero);

}  // namespace kvo
