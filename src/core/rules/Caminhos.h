#pragma once
// Small text helpers for folder paths as the Windows API hands them back:
// a fixed buffer cut at its first NUL, a folder with its closing separator.

#include <QByteArray>
#include <QString>

#include <functional>

namespace kvo {

// The text up to, and not including, its first NUL; unchanged without one.
QString CortarNoNulo(const QString& texto);

// Removes trailing blanks and appends "\" unless the path then ends in "/"
// or "\". Changes its argument in place.
void IncluirBarraFinal(QString& caminho);

// The system call that fills a buffer with the Windows folder and answers
// the length written (0 when it fails).
using ConsultaPastaWindows = std::function<unsigned(QByteArray& buffer, unsigned tamanho)>;

// The Windows folder with a closing backslash, or "" when the call fails.
// There is no Windows folder on this platform: the call always fails.
QString DiretorioWindows();
QString DiretorioWindows(const ConsultaPastaWindows& consulta);

}  // namespace kvo
