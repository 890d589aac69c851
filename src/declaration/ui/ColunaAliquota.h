#pragma once
// The rate column of a document grid: a drop-down of the rates of the table
// Aliquota that also takes a rate typed (what the rate's definition reads),
// every rate shown as stored. What a typed rate may be is for the row's rules.

#include "platform/GradeDesvinculada.h"

namespace kvo {

class Recordset;

// Fills column `coluna` from `rsAliquota` (the rows of Aliquota, read from
// its first); the cells show a rate with at least `casasMinimas` decimals.
void definirColunaAliquota(GradeDesvinculada& grade, int coluna, Recordset& rsAliquota, int casasMinimas);

}  // namespace kvo
