#pragma once
// Dates and business days.

#include <QDate>

namespace kvo {

// The last calendar day of a month; month 13 is January and 14 February of
// the next year.
QDate UltimoDiaMes(int mes, int ano);

}  // namespace kvo
