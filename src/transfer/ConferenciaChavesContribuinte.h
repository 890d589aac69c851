#pragma once
// The check that no record of a taxpayer export file repeats the key of an
// earlier record of its section in the same file: a row of the taxpayer's
// activities, accountants, declarations, declared services, economic
// movements, compensations, qualified professionals or providers is one per
// key in the database (its primary key, or any other unique index, less the
// taxpayer's own columns, which the import gives every row), and the export
// writes each once; a service number of the file names one service. Such a
// line would reach the engine only to be refused there after the lines
// before it were stored (or, for an accountant or a provider, be asked
// about as one stored already); the check names it before anything is asked
// or stored. The keys are read from the database, as its upgrades left them.
//
// The lines are those whose fields the import can read
// (ConferenciaImportacaoContribuinte.h).

#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

// The first record that repeats the key of one before it, as "linha N: …"
// naming its fields, their values and the earlier line; or nothing. Reads
// the tables' keys from `db` (a failure is thrown, DbError).
std::optional<QString> ProblemaChavesContribuinte(Database& db, const QStringList& linhas);

}  // namespace kvo
