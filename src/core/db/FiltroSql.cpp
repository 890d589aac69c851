#include "core/db/FiltroSql.h"

namespace kvo {

void filtrarIgualOuNulo(QString& sql, Params& p, const char* coluna, const QVariant& valor) {
    const QString c = QString::fromLatin1(coluna);
    if (valor.isNull()) {
        sql += QStringLiteral(" AND %1 IS NULL").arg(c);
        return;
    }
    sql += QStringLiteral(" AND %1 = ?").arg(c);
    p << valor;
}

void filtrarTextoOuVazio(QString& sql, Params& p, const char* coluna, const QVariant& valor) {
    const QString c = QString::fromLatin1(coluna);
    if (valor.isNull()) {
        sql += QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(c);
        return;
    }
    sql += QStringLiteral(" AND %1 = ?").arg(c);
    p << valor;
}

}  // namespace kvo
