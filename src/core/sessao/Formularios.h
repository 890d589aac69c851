#pragma once
// The windows the program has loaded, in the order they were loaded. A
// window registers itself when it is built and leaves the list when it is
// destroyed; its name is its objectName.

#include <QObject>
#include <QString>

namespace kvo {

void registrarFormulario(QObject* janela);

// True when a loaded window has exactly this name (letter case counts).
bool FormularioCarregado(const QString& nome);

// The first loaded window of this exact name, or nullptr.
QObject* formularioCarregado(const QString& nome);

}  // namespace kvo
