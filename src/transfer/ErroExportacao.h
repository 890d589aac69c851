#pragma once
// The failure that ends one taxpayer's export file, thrown by the writer
// (ArquivoExportacaoContribuinte.h) and by the checks it runs on each line
// (ConferenciaRepeticoesContribuinte.h).

#include <QString>

#include <stdexcept>

namespace kvo {

// A failure that ends one taxpayer's file and is not the engine's: a value
// that does not fit its field or that the import would refuse (every line is
// checked with the import's field domains before it is written, and the
// whole file as written with the import's own check before it takes its
// name), a document the import would refuse as a repeat of another of the
// file (ConferenciaRepeticoesContribuinte.h), a section or file too long
// for its counts, a write the disk refused. texto() names the cause, and the value, field and row where one
// is at fault, and the window box the user typed it in where a box did.
class ErroExportacao : public std::runtime_error {
public:
    explicit ErroExportacao(const QString& texto);
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

}  // namespace kvo
