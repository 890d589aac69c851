#include "core/upgrade/BancoEntregue.h"
#include "support/TestDatabase.h"

namespace kvo::test {

// The same database the build ships.
void construirBancoModelo(Database& db) { construirBancoEntregue(db, QStringLiteral(KVO_SOURCE_DIR "/data")); }

}  // namespace kvo::test
