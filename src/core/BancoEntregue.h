#pragma once
// The database that ships beside the program, built the way an old file
// would reach it: the base schema with its code rows, then the program's own
// upgrade steps.

#include "platform/Database.h"

namespace kvo {

// Fills an open, empty database from the files of the data folder.
void construirBancoEntregue(Database& db, const QString& pastaDados);

}  // namespace kvo
