#pragma once
// The loader of holiday update files.

#include <QString>

namespace kvo {

// Adds to Feriado, in one transaction, every holiday of the file whose date
// the table lacks; a date already there is left as it is. Shows its own
// failure boxes and answers false when the file was not stored whole.
// `DadosNovos`, when given, becomes true when a holiday was added (it is
// never set back to false).
bool ImportarFeriados(const QString& dsPathArquivo, bool* DadosNovos = nullptr);

}  // namespace kvo
