#pragma once
// Small file helpers.

#include <QString>

namespace kvo {

// True when the file can be opened for reading; nothing is reported.
bool ExisteArquivo(const QString& caminho);

}  // namespace kvo
