#pragma once
// Entering a box selects its whole text, so what the user types replaces
// it: a box the program fills ("0,00", a stored amount, a date) and then
// focuses, or that the user enters with Tab, a shortcut or a click, never
// has the typed keys appended to what it showed.
//
// One filter on the application does it for every editable text box and
// editable list of every window. It selects after the box has handled its
// own entry (a mask coming off, a zero amount emptied), so those handlers
// keep working whatever their order. A click that enters the box selects
// when the button is released, after the click has placed the caret; a drag
// that selects part of the text keeps that part. A box the program entered
// (it gave the box the focus, or selected its text after writing a record
// into it) takes the user's first click in it as entering it too: the text
// stays selected. Any later click, or a click in a box the user entered
// with Tab, places the caret as usual. Coming back to a box from a menu, a
// list's drop-down or another window (a message box) keeps the caret where
// the user left it. Selecting changes no text, so entering a box never
// starts an edit. The cells of the grids open their editors by their own
// rules and are left alone.

class QWidget;

namespace kvo {

// Installs the filter on the running application once (further calls do
// nothing).
void instalarSelecaoAoEntrar();

// The box of `janela` that has the focus selects its whole text: a window
// that writes a record into its boxes after giving one of them the focus
// leaves that box as if the program had just entered it.
void selecionarCaixaFocada(const QWidget* janela);

}  // namespace kvo
