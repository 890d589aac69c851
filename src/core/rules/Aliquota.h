#pragma once
// The one definition of a rate (percent of ISS) that every box, grid cell,
// reader and writer takes: what a rate may be, how it is shown, how the files
// write it.
//
// The files carry a rate in four digits of hundredths (0,00 to 99,99 %). A
// kind of service may ask more of it (a rate of the table Aliquota); those
// rules sit with their kinds and call this for the range and the decimals.

#include <QString>

#include <optional>

namespace kvo::aliquota {

// Decimals a rate keeps, as the files write it.
inline constexpr int kCasas = 2;
// The largest rate the files carry, in hundredths.
inline constexpr int kMaximoCentesimos = 9999;

// The rate in whole hundredths, when it is one the files carry: 0 to 9999
// with at most two decimals (3,45 is 344,99999999999994 hundredths in
// binary, and still 345). Nothing for a negative, a third decimal, a rate
// past 99,99 or a value that is no finite number.
std::optional<int> centesimos(double pcAliquota);

// Whether the files carry the rate (centesimos answers one).
inline bool cabeNosArquivos(double pcAliquota) { return centesimos(pcAliquota).has_value(); }

}  // namespace kvo::aliquota
