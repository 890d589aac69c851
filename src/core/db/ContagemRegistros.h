#pragma once
// A recordset's row count made exact with its first row current.

#include "platform/Database.h"

namespace kvo {

// Our recordsets always know their exact count: this only makes the first
// row current when there is one, and leaves an empty recordset alone.
void AtualizarRecordCount(Recordset& rs);

}  // namespace kvo
