#pragma once
// The CPF/CNPJ of a registered person split into its stored columns, and the
// check that the number typed fits the person type chosen.

#include <QString>

#include <optional>

namespace kvo {

struct PartesCPFCNPJ {
    qint64 base = 0;
    int filial = 0;
    int digito = 0;
};

// From the digits: a natural person takes the first 9 as the base, branch 0
// and the last 2; a legal person the first 8, digits 9 to 12 and the last 2.
// A number too short to have branch digits gets branch 0. Nothing for an
// empty text or one that is not all digits.
std::optional<PartesCPFCNPJ> dividirCPFCNPJ(const QString& digitos, bool pessoaFisica);

// The refusal for a valid number of the other person type: a CNPJ under
// "Pessoa Física" or a CPF under "Pessoa Jurídica" would be split the wrong
// way and stored as another number. Empty when the number fits (or is of a
// length that is neither).
QString conferirTipoPessoa(const QString& numero, bool pessoaFisica);

// The CPF/CNPJ of a document's other party (an invoice's buyer or provider,
// a subcontractor, a declared service's client) in its three stored
// columns: none (all three 0), a valid CPF (its nine digits, branch 0) or a
// valid CNPJ of a branch other than 0000. A branch of 0 is read back and
// shown as a CPF, so a CNPJ of branch 0000 has no stored form: stored, it
// would show another number, one its own check calls invalid. The one check
// of every grid, the service window, the imports and the export.
bool DocumentoGradeArmazenavel(qint64 base, int filial, int digito);

// A typed CPF (11 digits) or CNPJ (14), with or without its mask, as the
// columns that store it; nothing for a number DocumentoGradeArmazenavel
// refuses (or none: a blank, all zeros, another length).
std::optional<PartesCPFCNPJ> lerDocumentoGrade(const QString& texto);

// Reads a text of digits as a number; nothing when it is not one.
std::optional<qint64> lerDigitos(const QString& texto);

}  // namespace kvo
