#pragma once
// Indexes the program's own reads need, beyond the keys of the schema.

namespace kvo {

// Creates any that is missing; safe to run at every start.
void garantirIndices();
// Part of garantirIndices: the document grids' display order (declaration,
// date, number), which also makes a row's duplicate test a point lookup and
// carries the columns the declaration's sums read; an index of an earlier
// version without them is built again.
void garantirIndicesOrdemGrades();
// The same after an upgrade run: a failure costs speed only, never data, so
// it is not reported and stops nothing.
void garantirIndicesSemFalha() noexcept;

}  // namespace kvo
