#include "core/db/BancoDados.h"

std::shared_ptr<kvo::Database> GdbBancoDados;

namespace kvo {

Database& banco() {
    if (!GdbBancoDados) throw DbError(3420, QStringLiteral("Object invalid or no longer set."));
    return *GdbBancoDados;
}

}  // namespace kvo
