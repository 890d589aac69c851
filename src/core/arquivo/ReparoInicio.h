#pragma once
// The start's judgement of the database file and its repair (see
// ConferenciaInicio): the program installs it with
// definirConferenciaNoInicio(conferirBancoNoInicio).

#include "core/db/ConferenciaInicio.h"

namespace kvo {

// Judges the program's open database by the one check of a file; where only
// its indexes disagree with their tables, rebuilds them as the compaction
// does (a work copy, every row kept, judged again before it takes the
// database's name; see compactarBanco), and the program's connection is
// open again on the repaired file.
ConferenciaInicio conferirBancoNoInicio();

}  // namespace kvo
