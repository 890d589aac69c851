#pragma once
// Notices on the first panel of the main window's status bar. The main
// window installs the display; without it a notice goes nowhere.

#include <QString>

#include <functional>

namespace kvo {

using ExibidorAvisoStatus = std::function<void(const QString&)>;
void definirExibidorAvisoStatus(ExibidorAvisoStatus exibidor);
// Shows the text on the first panel ("" clears it).
void mostrarAvisoStatus(const QString& texto);

}  // namespace kvo
