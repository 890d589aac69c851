#pragma once
// The loader of CNAE update files.

#include <QString>

namespace kvo {

// Loads a CNAE update file into the CNAE tables in one transaction; shows its
// own failure boxes and answers false when the file was not stored whole.
bool ImportarCNAE(const QString& dsPathArquivo);

}  // namespace kvo
