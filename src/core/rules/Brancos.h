#pragma once
// Trimming the blanks the fixed-width files pad with and the screens leave.

#include <QString>

namespace kvo {

// The text without the blanks at its ends. Only blanks: tabs, line breaks and
// other spaces are text and stay.
QString semBrancosNasPontas(const QString& texto);

}  // namespace kvo
