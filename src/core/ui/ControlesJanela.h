#pragma once
// Enabling groups of controls of a record window.

class QWidget;

namespace kvo {

// Enables or disables the window's navigation buttons cmdPri, cmdAnt,
// cmdProx and cmdUlt (found by name; a missing one is passed over).
void HabilitarNavegacao(QWidget* janela, bool primeiro, bool anterior, bool proximo, bool ultimo);

// Enables or disables every control inside the container, and inside the
// frames among them, down to the last level; the container itself is left.
void HabilitarControlesContainer(QWidget* janela, bool habilitado, QWidget* container);

}  // namespace kvo
