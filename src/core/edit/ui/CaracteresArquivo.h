#pragma once
// The text boxes take only the characters the program's files can carry
// (Windows-1252): what the user types is what a file carries, never a "?"
// in its place. A character the files lack ("Ő", an emoji) does not go in,
// typed, pasted (keys, the box's menu, the middle button), dropped or
// committed by an input method: a paste or a drop that holds one is refused
// whole, so no text is cut short without a word. The box beeps and its tip
// names the character (by its code where it cannot be seen: "U+0327").
//
// What goes in is composed first (Unicode NFC): a letter pasted as a base
// letter and combining marks ("c" U+0327, from some editors and documents)
// goes in as the one character the files carry ("ç"). A box of one line (a
// single-line box, or a multi-line box marked campoDeUmaLinha) takes each
// line break (CR LF, CR or LF) and each tab of a paste, a drop or a
// composition as a blank, so no stored text holds one; other control
// characters are left to the boxes.
//
// One filter on the application does it for every text box, editable list,
// multi-line box and grid cell editor of every window: a single-line box
// gets a validator of its own when it first shows (or first takes a key),
// which sees every change the user makes, however made; a multi-line box is
// watched through the events that insert text. What the program writes
// into a box (a stored text, a mask) is never refused, and the box stays
// editable: the user may keep or remove a character of such a text, but
// adds none. A box that already has a validator (a number spin box of the
// toolkit) keeps its own.
//
// A box that names a path of the system (a folder to read or write) carries
// nothing into a file and takes any character (aceitarCaminho), as do the
// toolkit's own file and print dialogs.

class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace kvo {

// Installs the filter on the running application once (further calls do
// nothing).
void instalarCaracteresArquivo();

// The box holds a path of the system, not a text of a file: it takes any
// character.
void aceitarCaminho(QLineEdit* caixa);

// The multi-line box holds a field of one line (a text that wraps on the
// screen, such as a note): a typed Enter does nothing, and a line break or
// a tab put in any other way is a blank.
void campoDeUmaLinha(QPlainTextEdit* caixa);

// A box refused what the user typed or pasted by a rule of its own (a
// validator of its own): it beeps and its tip says `dica`, as it does for a
// character the files lack.
void avisarRecusaNaCaixa(QWidget* caixa, const QString& dica);

}  // namespace kvo
