#pragma once
// Key filters and masks of text boxes, shared by every window that edits a
// record (the registries, the declaration editor). A filter decides per
// character, and a paste (Ctrl+V, Shift+Insert) goes through the same filter
// as typing: only the characters the filter lets pass are inserted. Keys that
// type nothing (arrows, Tab, Esc) and control characters pass.
// Each helper installs an event filter owned by the box.

#include <QString>

#include <functional>

class QLineEdit;

namespace kvo {

// Digits and backspace only (number boxes).
void aceitarSoDigitos(QLineEdit* caixa);
// Digits, backspace and the decimal comma (amount boxes).
void aceitarDecimal(QLineEdit* caixa);
// A date typed as digits: the "/" is typed in after the day and the month,
// so eight digits come out as dd/mm/yyyy.
void aceitarData(QLineEdit* caixa);
// A month and year typed as digits: the "/" is typed in after the month
// (mm/yyyy).
void aceitarMesAno(QLineEdit* caixa);

// While focused the box shows RetirarMascara of its text; on leaving it shows
// formatar(its text).
void mascarar(QLineEdit* caixa, std::function<QString(const QString&)> formatar);

}  // namespace kvo
