#pragma once
// How the taxpayer import reads the detail lines of a taxpayer export file:
// for each section its table and, for each field, the column it fills, its
// place on the line and how its text becomes a value.

#include <QString>
#include <QVariant>

#include <span>

namespace kvo {

enum class Leitura {
    Texto,      // blanks at both ends trimmed, quote characters kept; Null when blank
    Data,       // DD/MM/YYYY; Null when blank
    DataHora,   // DD/MM/YYYY HH:MM:SS (a date alone is midnight); Null when blank
    Dinheiro,   // hundredths, a leading "-" allowed
    Aliquota,   // hundredths of a per cent, 16-bit
    Inteiro16,
    Inteiro32,
    Inteiro64,  // note numbers: ten digits do not fit 32 bits
    Real,
    Servico,    // a service number of the file, turned into the imported one
};

struct CampoImportacao {
    const char* coluna;
    int inicio;   // 1-based, the "L" of the line is position 1
    int largura;
    Leitura leitura;
};

struct SecaoImportacao {
    const char* cabecalho;  // "H02" ... "H15"
    const char* tabela;
    // Whether the rows take the file's taxpayer key.
    bool chaveContribuinte;
    std::span<const CampoImportacao> campos;
};

// The H01 line's columns of Contribuinte other than its key.
std::span<const CampoImportacao> camposContribuinte();
// The accountant's columns other than its key (nuCRCBase 2-9, nuCRCDigito
// 10-11, sgUFCRC 12-13).
std::span<const CampoImportacao> camposContador();
// The service's columns other than its number (sqServico 2-10).
std::span<const CampoImportacao> camposServicoPrestado();
// The sections read row by row into their table with the taxpayer key:
// H02, H04 and H06 to H14; nullptr for any other head.
const SecaoImportacao* secaoImportacao(const QString& cabecalho);

// The text of a field (blank past the end of a short line).
QString trechoLinha(const QString& linha, int inicio, int largura);
// The value of a field; a Servico field is read as a 32-bit number, the
// caller converts it. Throws ErroCampo for a number out of range or a date
// that is no date.
QVariant lerCampoImportacao(const QString& linha, const CampoImportacao& campo);
// A key number read directly: blank or not a whole number fails (ErroCampo).
qint64 lerChaveNumerica(const QString& linha, int inicio, int largura, int bits);

}  // namespace kvo
