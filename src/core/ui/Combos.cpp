/*
 * Fills combos from recordsets and selects items by code; the code is stored as the item data, and
 * selection compares it numerically.
 */
#include "core/ui/Combos.h"

#include <QComboBox>

#include <stdexcept>

namespace kvo {

void PreencherCombo(Recordset& rs, QComboBox* combo, const QString& colunaDescricao, const QString& colunaCodigo,
                    bool mostrarCodigo, bool /*naoUsado*/, bool itemBranco) {
    combo->clear();
    // An empty recordset leaves the combo cleared, without even the blank item.
    if (rs.bof() || rs.eof()) return;
    if (itemBranco) combo->addItem(QString(), 0);
    for (; !rs.eof(); rs.moveNext()) {
        QString texto;
        if (!rs.isNull(colunaDescricao))
            texto = mostrarCodigo ? rs.text(colunaCodigo) + QStringLiteral(" - ") + rs.text(colunaDescricao)
                                  : rs.text(colunaDescricao);
        // The code is narrowed to int, and a row with a Null description still adds an item
        // carrying its code.
        combo->addItem(texto, static_cast<int>(rs.integer(colunaCodigo)));
    }
}

void SelecionarItemCombo(QComboBox* combo, const QString& codigo) {
    bool ok = false;
    const double numero = codigo.trimmed().toDouble(&ok);
    // A code like "abc" throws before any item is looked at, while " 2 " trims to 2 and matches
    // item data 2.
    if (!ok) throw std::invalid_argument("Tipo incompatível.");
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toDouble() == numero) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

}  // namespace kvo
