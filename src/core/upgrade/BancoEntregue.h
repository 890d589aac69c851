#pragma once
// The database that ships beside the program, built the way every database
// file reaches the current schema: the base schema with its code rows, then
// the program's own upgrade steps.

#include "platform/Database.h"

namespace kvo {

// The base schema of the first version with its code rows (schema.sql of the
// data folder), in one transaction.
void criarEsquemaBase(Database& db, const QString& pastaDados);

// Fills an open, empty database from the files of the data folder: the base
// schema, then the upgrade steps run without windows (their boxes go to the
// error output, answered with their default button; the update files are
// looked up in the data folder), the last of which load the current CNAE
// update file and the holiday update file, as the start does for a database
// of an earlier version. Throws when a step fails.
void construirBancoEntregue(Database& db, const QString& pastaDados);

}  // namespace kvo
