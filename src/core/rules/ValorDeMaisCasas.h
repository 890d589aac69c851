#pragma once
// A document's amount stored with more decimals than the files carry
// (1.000,555, typed before a box held it to centavos): rounded, it would
// arrive as another amount without a word, so both writers refuse it, as
// they refuse a rate of three decimals. A document's ISS is the ISS
// definition's to round; the services' sums follow their documents.

#include "core/rules/LayoutRegistro.h"
#include "platform/Database.h"

namespace kvo {

// Whether the i-th field `c` of a row of section `secao` (a document's from
// section 7 on, in both files' numbering) holds such an amount.
bool ValorDeMaisCasas(int secao, const layout_registro::Campo& c, const RowView& row, int i);

}  // namespace kvo
