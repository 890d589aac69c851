#include "core/db/ContagemRegistros.h"

namespace kvo {

void AtualizarRecordCount(Recordset& rs) {
    if (rs.recordCount() > 0) {
        rs.moveLast();
        rs.moveFirst();
    }
}

}  // namespace kvo
