#pragma once
// The one open database of the program.

#include "platform/Database.h"

#include <memory>

// Global: the one connection every subsystem reads and writes through.
// Empty before start-up and after the database is closed.
extern std::shared_ptr<kvo::Database> GdbBancoDados;

namespace kvo {
// The open database; throws DbError (3420) when none is open.
Database& banco();
}  // namespace kvo
