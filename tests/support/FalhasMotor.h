#pragma once

#include <sqlcipher/sqlite3.h>

namespace kvo::test {

// The engine failures an import meets most: a full disk, on which the engine
// rolls the transaction back on its own, and another program holding the
// database, on which it does not; each with the sentence the user reads.
struct FalhaMotor {
    int codigo;
    bool desfazMotor;
    const char* causa;
};

inline constexpr FalhaMotor kFalhasMotorComuns[] = {
    {SQLITE_FULL, true, "disco cheio: libere espaço no disco e tente novamente"},
    {SQLITE_BUSY, false,
     "banco de dados em uso por outro programa: feche o outro programa e tente novamente"},
};

}  // namespace kvo::test
