#pragma once
// Key filters and masks of text boxes, shared by every window that edits a
// record (the registries, the declaration editor). A filter decides per
// character, and a paste (Ctrl+V, Shift+Insert) goes through the same filter
// as typing: only the characters the filter lets pass are inserted. Keys that
// type nothing (arrows, Tab, Esc, Delete, Ctrl+A) and control characters pass.
// A paste that would not fit in the box (its maximum length, or the digits
// of its mask) is refused whole: a value is never cut short without a word.
// Each helper installs an event filter owned by the box.
//
// Focus is not editing: a mask going on or off and a fill by the program
// change the text without being an edit; only what the user does to the
// content (typing, paste, cut, Delete, undo) is. ligarEdicaoUsuario ties a
// box or a combo to the handler that enters edit mode on those changes only.

#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QObject;

namespace kvo {

// Digits and backspace only (number boxes).
void aceitarSoDigitos(QLineEdit* caixa);
// Digits, backspace and the decimal comma (amount boxes); the keypad's
// decimal key types that comma whatever the keyboard's layout (the one
// rule of a typed key, caractereDaTecla, as in every grid cell).
void aceitarDecimal(QLineEdit* caixa);
// A rate list that takes typing: what the rate's definition reads (digits
// and one decimal separator, "," or "."), typed or pasted; the keypad's
// decimal key types the comma.
void aceitarAliquota(QComboBox* lista);
// A date typed as digits: the "/" is typed in after the day and the month,
// so eight digits come out as dd/mm/yyyy.
void aceitarData(QLineEdit* caixa);
// A month and year typed as digits: the "/" is typed in after the month
// (mm/yyyy).
void aceitarMesAno(QLineEdit* caixa);

// While focused the box shows RetirarMascara of its text; on leaving it shows
// formatar(its text).
void mascarar(QLineEdit* caixa, std::function<QString(const QString&)> formatar);
// The same, and no more than maximoDigitos digits can be typed or pasted
// into the box (the digits the mask has room for: CEP 8, INM 11, CRC 10,
// CPF/CNPJ 14).
void mascarar(QLineEdit* caixa, std::function<QString(const QString&)> formatar, int maximoDigitos);

// Calls aoEditar (in the context of receptor) when the user changes the
// box's content; never on a focus change, a mask going on or off, or a
// setText by the program.
void ligarEdicaoUsuario(QLineEdit* caixa, QObject* receptor, std::function<void()> aoEditar);
// Calls aoEditar when the user chooses an item (mouse or keyboard); never
// when the program sets the current index.
void ligarEdicaoUsuario(QComboBox* combo, QObject* receptor, std::function<void()> aoEditar);

}  // namespace kvo
