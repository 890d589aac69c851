/*
 * Stores per-field properties as text rows in the PropriedadeCampo table. ExistePropriedade looks
 * a row up, and definirPropriedade first checks that the field exists, then updates the row or
 * inserts it.
 */
#include "core/upgrade/PropriedadeCampo.h"

#include "core/db/BancoDados.h"

namespace kvo {

bool ExistePropriedade(const QString& tabela, const QString& campo, const QString& propriedade) {
    // COLLATE BINARY applies only to the nmPropriedade comparison, so "format" and "Format" are
    // different properties.
    return !banco()
                .query(QStringLiteral("SELECT 1 FROM PropriedadeCampo WHERE nmTabela = ? AND nmCampo = ? "
                                      "AND nmPropriedade = ? COLLATE BINARY"),
                       {tabela, campo, propriedade})
                .isEmpty();
}

void definirPropriedade(const QString& tabela, const QString& campo, const QString& propriedade,
                        const QVariant& valor) {
    if (!banco().columnExists(tabela, campo))
        throw DbError(3265, QStringLiteral("Item not found in this collection: %1").arg(campo));
    // Booleans are stored as "True" or "False"; other values go through QVariant::toString, e.g. 2
    // becomes "2".
    const QString texto = valor.typeId() == QMetaType::Bool ? (valor.toBool() ? QStringLiteral("True")
                                                                              : QStringLiteral("False"))
                                                            : valor.toString();
    // An existence check followed by UPDATE or INSERT, so a field holds one row per property name.
    if (ExistePropriedade(tabela, campo, propriedade))
        banco().execute(QStringLiteral("UPDATE PropriedadeCampo SET vlPropriedade = ? WHERE nmTabela = ? "
                                       "AND nmCampo = ? AND nmPropriedade = ? COLLATE BINARY"),
                        {texto, tabela, campo, propriedade});
    else
        banco().execute(QStringLiteral("INSERT INTO PropriedadeCampo (nmTabela, nmCampo, nmPropriedade, "
                                       "vlPropriedade) VALUES (?, ?, ?, ?)"),
                        {tabela, campo, propriedade, texto});
}

}  // namespace kvo
