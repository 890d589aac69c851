#pragma once
// Small helpers the windows share: building and enabling their controls,
// and the warning box.

#include <QString>
#include <Qt>

class QLabel;
class QRect;
class QWidget;

namespace kvo {

// Pixels of a length given in twips (15 twips to the pixel), the unit the
// windows' layouts are measured in.
constexpr int px(int twips) { return twips / 15; }

// A label on `pai` showing `texto`, named `nome` (none when null), in bold
// when asked.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, bool negrito = false);
// The same label placed at `lugar`, its text aligned as asked.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, const QRect& lugar, bool negrito = false,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter);

// A warning box: the text with the exclamation icon and OK.
void aviso(const QString& texto);

// The window in front of the others and active, inside the main window's
// area or on its own; the keyboard goes back to `controle` (its grid) when
// the focus is outside the window (a dialog that closed hands it to
// whatever window it likes). A window that refuses to close while an edit is
// pending comes to the front before it says so, so that the user sees which.
void trazerParaFrente(QWidget& janela, QWidget* controle = nullptr);

// Enables or disables the window's navigation buttons cmdPri, cmdAnt,
// cmdProx and cmdUlt (found by name; a missing one is passed over).
void HabilitarNavegacao(QWidget* janela, bool primeiro, bool anterior, bool proximo, bool ultimo);

}  // namespace kvo
