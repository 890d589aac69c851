#pragma once
// Document numbers (CPF, CNPJ, INM, CEP, CRC, property registration): masks,
// check digits and the key filters of number boxes. Numbers are handled as
// texts of decimal digits; none of these touches the database.

#include <QLatin1StringView>
#include <QString>
#include <QVariant>

namespace kvo {

// The value as text, keeping only 0-9, A-Z and a-z, in order.
QString RetirarMascara(const QVariant& valor);
// The value as text without apostrophes and double quotes.
QString RetirarAspas(const QVariant& valor);

// Digits with at most one "." or ","; the empty text passes.
bool ValidarNumero(const QVariant& valor);

// The masked number for a kind ("CPF", "RG", "CNPJ", "CEP", "INM",
// "INSCIMOB", "LOGRA", "PROCBAIXA", "CRC"), or the empty text when the value
// holds a letter, is empty, or the kind is unknown. This form replaces the
// variable by its unmasked text, whatever the result.
QString FormatarDocumento(QString& valor, const QString& tipo);
// The same for a value that must stay as it is (a box's own text, a column).
QString FormatarDocumento(const QVariant& valor, const QString& tipo);

// Check digits by the federal revenue's modulo-11 rules. The value must be
// the 11 (CPF) or 14 (CNPJ) digits; any other text is refused.
bool ValidarCPF(const QVariant& cpf);
bool ValidarCNPJ(const QVariant& cnpj);
// The two check digits of the first 12 digits, as a 2-character text.
QString CalcularDigitoCNPJ(const QString& cnpj);

// The answers of ClassificarCPFCNPJ. A valid number's answer is also the
// kind of its mask.
namespace ClasseCPFCNPJ {
inline constexpr QLatin1StringView CPF{"CPF"};
inline constexpr QLatin1StringView CNPJ{"CNPJ"};
inline constexpr QLatin1StringView Invalido{"INVALIDO"};
}  // namespace ClasseCPFCNPJ

// ClasseCPFCNPJ::CPF, CNPJ or Invalido, or the empty text for a length that
// is neither.
QString ClassificarCPFCNPJ(const QString& numero);

// Municipal registry number: base (6) and branch (3) digits followed by two
// modulo-10 check digits. CalcularDigitoINM answers 10 x first + second, or
// -1 (after telling the user) for a number that is not 0 to 999999999.
int CalcularDigitoINM(qint64 baseFilial);
// The whole 11-digit number.
bool ValidarINM(qint64 inm);

// Property registration: up to 8 digits and a modulo-11 check digit.
bool ValidarInscricaoImobiliaria(qint64 numero, int digito);
// The check digit of the number (-1 for a negative number).
int DigitoInscricaoImobiliaria(qint64 numero);

// Key filters of the key-press event: the key code, or 0 to discard it.
int FiltrarTeclaNumero(int tecla);   // backspace and digits
int FiltrarTeclaDecimal(int tecla);  // also the comma

// The number with zeros on its left up to `largura` digits.
QString PreencherZeros(qint64 valor, int largura);

// The digits of a CPF (base of 9 and check digits) or a CNPJ (base of 8,
// branch of 4, check digits) from the three stored columns.
QString DigitosCPFCNPJ(qint64 base, int filial, int digito, bool pessoaFisica);
// The 11 digits of an INM from base, branch and check digits.
QString DigitosINM(qint64 base, int filial, int digito);

// The masked CPF or CNPJ of the three stored columns: a branch of 0 is a CPF
// (base of 9 digits), any other a CNPJ (base of 8, branch of 4).
QString FormatarCPFCNPJ(qint64 base, int filial, int digito);
// The masked CNPJ of the three columns whatever the branch (a taxpayer is
// always a legal person).
QString FormatarCNPJ(qint64 base, int filial, int digito);
// The masked CPF or CNPJ of the three stored columns as the document grids
// show them, any of which may be Null: a branch of 0 is a CPF; otherwise a
// CNPJ, or the empty text without a base.
QString FormatarColunasCPFCNPJ(const QVariant& base, const QVariant& filial, const QVariant& digito);
// The masked INM of its base (6 digits), branch (3) and check digits (2).
QString FormatarINM(qint64 base, int filial, int digito);

}  // namespace kvo
