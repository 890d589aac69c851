#pragma once
// A typed amount stored with more decimals than the files carry (1.000,555,
// typed before a box held it to centavos): a document's, a typed withheld
// ISS among them, a uni-professional society's declared totals and a
// declared service's initial balance. Rounded, it would arrive on the other
// computer as another amount without a word, so the taxpayer export refuses
// it, as it refuses a rate of three decimals. An ISS the program computed (an
// issued invoice's own, every decimal kept; a withheld one the grid
// computed; a uni-professional society's) travels to the centavo, as the
// amount field writes it (the taxpayer export refuses, apart, a
// uni-professional ISS whose centavo would change whether it is a band's ISS
// for its count). The delivery file writes every amount so.

#include "core/rules/LayoutRegistro.h"
#include "platform/Database.h"

#include <span>

namespace kvo {

// Whether the i-th field of a row of section `secao` (a declaration's of
// section 4, a declared service's of section 6, a document's from section 7
// on), whose fields are `campos`, holds such an amount.
bool ValorDeMaisCasas(int secao, std::span<const layout_registro::Campo> campos, const RowView& row, int i);

}  // namespace kvo
