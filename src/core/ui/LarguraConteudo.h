#pragma once
// Widths that show a control's whole value: a box as wide as the longest
// text it holds, a list as wide as its longest item. Each sets the control's
// least width, which a layout and a fixed geometry alike keep.

#include <QString>

class QComboBox;
class QLineEdit;

namespace kvo {

// The longest texts of the masked and amount boxes: a CNPJ and the largest
// amount a box takes (12 digits before the comma).
inline const QString kTextoCNPJ = QStringLiteral("00.000.000/0000-00");
inline const QString kTextoValor = QStringLiteral("999.999.999.999,99");

// The width the box needs to show the text whole, its frame, margins and
// caret included.
int larguraParaTexto(const QLineEdit* caixa, const QString& texto);
// Makes the box at least that wide (and lets it be so where it had a
// smaller maximum).
void caberTexto(QLineEdit* caixa, const QString& texto);
// A box of at most `tamanho` characters (a number, a mask, a date, an
// amount) is wide enough for as many digits; longer boxes hold free text and
// scroll it.
void caberTamanho(QLineEdit* caixa, int tamanho);
// The width the closed list needs to show its longest item whole.
int larguraParaItens(const QComboBox* lista);
// The list is never narrower than its longest item, whatever it is filled
// with later (a list that swaps its model is set again).
void caberItens(QComboBox* lista);

}  // namespace kvo
