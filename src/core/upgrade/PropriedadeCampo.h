#pragma once
// Properties of fields that the engine itself does not keep (allow zero
// length, display format, decimal places): a small catalog table,
// PropriedadeCampo, one row per table, field and property.

#include <QString>
#include <QVariant>

namespace kvo {

// True when the field has a property of exactly that name (letter case of
// the property name counts; table and field names are matched as the
// engine matches them).
bool ExistePropriedade(const QString& tabela, const QString& campo, const QString& propriedade);
// Creates the property when the field lacks it, then sets its value.
// Throws DbError 3265 when the table has no such field.
void definirPropriedade(const QString& tabela, const QString& campo, const QString& propriedade,
                        const QVariant& valor);

}  // namespace kvo
