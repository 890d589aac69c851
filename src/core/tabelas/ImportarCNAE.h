#pragma once
// The loader of CNAE update files.

#include <QSet>
#include <QString>

namespace kvo {

// Loads a CNAE update file into the CNAE tables in one transaction; shows its
// own failure boxes and answers false when the file was not stored whole.
bool ImportarCNAE(const QString& dsPathArquivo);

// The activity codes (the records of section H05) a CNAE update file holds,
// read without a box; empty when the file cannot be read.
QSet<qint64> AtividadesArquivoCNAE(const QString& caminho);

}  // namespace kvo
