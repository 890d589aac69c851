#pragma once
// The bands of the uni-professional ISS of a year (ISSUniProfissional): the
// check that a stored ISS is a count's ISS by one of them, as the opening of
// a declaration makes it before it repairs the row.

#include "platform/Database.h"

namespace kvo::faixas_uniprofissional {

// Whether `iss` for `profissionais` professionals is, per professional, the
// value of a band of year `ano` (any band), both compared as three-decimal
// texts. A stored ISS for which this is false is repaired on opening.
bool issDeUmaFaixa(Database& db, int ano, double profissionais, double iss);

}  // namespace kvo::faixas_uniprofissional
