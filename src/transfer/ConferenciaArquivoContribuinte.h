#pragma once
// The check a taxpayer export file passes before the import stores any of
// it: every byte Windows-1252 text (no NUL or other control byte, no byte
// the code page lacks, no line that reads as UTF-8), and every line as long
// as its record says. A field is taken by its position alone, so a line one blank short
// or long would shift every field after it into its neighbour's place (an
// amount read ten times larger) without any field failing to read.

#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

// What is wrong first, as "linha N: …", or nothing. The section heads are
// followed as far as they can be read; counts, the trailer and the fields'
// values are the reader's to check.
std::optional<QString> ProblemaArquivoContribuinte(const QStringList& linhas);

}  // namespace kvo
