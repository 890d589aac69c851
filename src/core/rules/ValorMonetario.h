#pragma once
// The one definition of an amount (a value in reais) that every box, grid
// cell, reader and writer takes: its decimals, the integer digits a document
// may hold, and what a field of the files of a given width carries.
//
// An amount keeps two decimals (centavos). A document's amount (an invoice,
// a coupon's base, a deduction) takes at most 12 integer digits, the
// 999.999.999.999,99 a box or grid cell takes; a month's total is the sum of
// its documents and must still fit the fields of the files that carry it.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kvo::valor_monetario {

// Decimals an amount keeps.
inline constexpr int kCasas = 2;
// Integer digits of a document's amount: 999.999.999.999,99 at most.
inline constexpr int kDigitosInteirosDocumento = 12;

// The amount in whole centavos, when it has at most two decimals and is held
// exactly (below 10^15 centavos in magnitude). Nothing otherwise (a third
// decimal, a value a double cannot hold to the centavo, no finite number).
std::optional<qint64> centavos(double valor);

// Whether a document's amount is one a box or grid cell takes and the files
// carry: not negative, at most 12 integer digits, at most two decimals.
bool cabeNoDocumento(double valor);

// Whether an amount fits a money field ("M") of the files of `largura`
// positions: centavos as digits, a negative one taking "-" and a digit fewer.
bool cabeNaLargura(double valor, int largura);

// Positions of the narrowest field that carries a month's total (the
// invoiced total, the received total, the bases, material and subcontracts
// of the declaration record) in the taxpayer file and in the delivery file:
// 9.999.999.999.999,99 at most.
inline constexpr int kLarguraTotalMes = 15;

// Whether a month's total (a sum of its documents' amounts) is one the files
// carry: the test every door runs before it takes a document into a month.
bool cabeNoTotalDoMes(double total);

}  // namespace kvo::valor_monetario
