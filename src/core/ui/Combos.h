#pragma once
// Combo boxes filled from code tables: each item shows a description and
// carries the row's code as its item data (a 32-bit integer, Qt::UserRole).

#include "platform/Database.h"

class QComboBox;

namespace kvo {

// Clears the combo and adds the recordset's rows from the current one to the
// end (the recordset is left after its last row): the description, or
// "code - description" with mostrarCodigo, or the empty text for a Null
// description. itemBranco first adds an empty item with code 0, but only
// when there is a row. The sixth argument is not read.
void PreencherCombo(Recordset& rs, QComboBox* combo, const QString& colunaDescricao, const QString& colunaCodigo,
                    bool mostrarCodigo, bool naoUsado, bool itemBranco);

// Selects the first item whose code equals the code read as a number; a code
// no item has leaves the selection as it was. Throws std::invalid_argument
// when the code is not a number.
void SelecionarItemCombo(QComboBox* combo, const QString& codigo);

}  // namespace kvo
