#include "core/Datas.h"

namespace kvo {

QDate UltimoDiaMes(int mes, int ano) {
    return QDate(ano, 1, 1).addMonths(mes).addDays(-1);
}

}  // namespace kvo
