#pragma once
// The kinds of a field of the program's fixed-width files: one named set that
// the record layouts, the field codec, the file writers and the readers
// share. Each kind is known on the files by its letters, which messages show.

namespace kvo {

enum class TipoCampo {
    Texto,      // "A": text, right-aligned
    Numero,     // "N": whole number, zeros on the left over the width
    Dinheiro,   // "M": amount in centavos; a negative one "-" and a digit fewer
    Aliquota,   // "%": rate in hundredths
    Data,       // "D": DD/MM/YYYY
    DataHora,   // "T": DD/MM/YYYY HH:MM:SS
    Inteiro16,  // "I": 16-bit whole number (read only)
    Inteiro32,  // "L": 32-bit whole number (read only)
    Real,       // "DB": double (read only)
};

// The kind's letters on the files ("A", "DB").
constexpr const char* letrasTipoCampo(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Texto: return "A";
    case TipoCampo::Numero: return "N";
    case TipoCampo::Dinheiro: return "M";
    case TipoCampo::Aliquota: return "%";
    case TipoCampo::Data: return "D";
    case TipoCampo::DataHora: return "T";
    case TipoCampo::Inteiro16: return "I";
    case TipoCampo::Inteiro32: return "L";
    case TipoCampo::Real: return "DB";
    }
    return "";
}

}  // namespace kvo
