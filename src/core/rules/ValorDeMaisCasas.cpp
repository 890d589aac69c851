#include "core/rules/ValorDeMaisCasas.h"

#include "core/rules/ValorMonetario.h"

#include <QByteArrayView>

#include <cmath>

namespace kvo {

bool ValorDeMaisCasas(int secao, const layout_registro::Campo& c, const RowView& row, int i) {
    if (secao < 7 || c.tipo != TipoCampo::Dinheiro || row.columnType(i) != RowView::ColumnType::Real) return false;
    if (QByteArrayView(c.coluna).startsWith("vlISS")) return false;
    const double v = row.value(i).toDouble();
    return std::isfinite(v) && std::fabs(v) < 1e13 && !valor_monetario::centavos(v);
}

}  // namespace kvo
