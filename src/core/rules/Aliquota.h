#pragma once
// The one definition of a rate (percent of ISS) that every box, grid cell,
// reader and writer takes: what a rate may be, how it is shown, how the files
// write it.
//
// The files carry a rate in four digits of hundredths (0,00 to 99,99 %). A
// kind of service may ask more of it (a rate of the table Aliquota); those
// rules sit with their kinds and call this for the range and the decimals.

#include <QString>
#include <QVariant>

#include <optional>

namespace kvo::aliquota {

// Decimals a rate keeps, as the files write it.
inline constexpr int kCasas = 2;
// The largest rate the files carry, in hundredths.
inline constexpr int kMaximoCentesimos = 9999;

// The rate in whole hundredths, when it is one the files carry: 0 to 9999
// with at most two decimals (3,45 is 344,99999999999994 hundredths in
// binary, and still 345). Nothing for a negative, a third decimal, a rate
// past 99,99 or a value that is no finite number.
std::optional<int> centesimos(double pcAliquota);

// Whether the files carry the rate (centesimos answers one).
inline bool cabeNosArquivos(double pcAliquota) { return centesimos(pcAliquota).has_value(); }

// The refusal of a typed rate the files cannot carry, naming the range.
inline QString mensagemForaDosArquivos() {
    return QStringLiteral("Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");
}
// The refusal of a kind that takes only a rate of the table Aliquota.
inline QString mensagemForaDaLista() {
    return QStringLiteral("Alíquota inválida. Selecione um valor da lista de alíquotas.");
}

// How a box or grid cell shows a stored rate: one decimal at least, as the
// table's rates read ("5,0"), and every further decimal the value holds
// ("2,35", and 2,345 as an earlier version may have stored it), so the text
// read back (ler) is the stored value itself. Blank for Null.
// `casasMinimas` is the decimals a grid's pattern always shows ("5,00").
QString texto(double pcAliquota, int casasMinimas = 1);
QString texto(const QVariant& pcAliquota, int casasMinimas = 1);

// What a user types for a rate: digits and one decimal separator ("4",
// "2,79", "5,0", ",5"). A rate has at most two integer digits, so a "." is
// never a thousands separator in it: it is the decimal point a numeric
// keypad types, read as the comma ("2.5" is 2,5; "4.75" is 4,75), the same
// at every box, list and cell. Nothing for a blank or anything else (a sign,
// a letter, an exponent, a second separator). The value is the decimal
// typed, read to the nearest double; whether the files carry it is
// centesimos' question.
std::optional<double> ler(const QString& texto);

// The characters a rate box or cell lets through as they are typed.
inline QString padraoDigitacao() { return QStringLiteral("[0-9]*[,.]?[0-9]*"); }
// Whether a typed character may go into a rate (a digit, "," or ".").
inline bool caractereDigitavel(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Whether a rate box's text still shows the stored rate, untouched: a save
// then keeps the stored value as it is, judged by no rule made after it was
// stored.
bool intocada(const QString& textoDaCaixa, const QVariant& gravada);

// Whether `digitada` is the stored rate `gravada`, one of more decimals than
// the files carry (2,345, stored by an earlier version), typed again to the
// two decimals they carry (2,34 or 2,35). The export asks for exactly that
// mend, so a list of rates takes it although its table does not hold it;
// the month's tax moves by less than the stored rate's third decimal.
bool redigitadaComDuasCasas(double digitada, const QVariant& gravada);

// ---- the rate withheld from a provider of the Simples Nacional ---------------
// A local provider that opts for the Simples Nacional has its ISS withheld at
// a rate of 2,00 to 5,00 %, whether the table holds it or not. The grids of
// services taken, issued invoices and deductions, the fiscal-document import
// and the pending check judge such a rate by this range alone.
inline constexpr int kMinimoSimplesCentesimos = 200;
inline constexpr int kMaximoSimplesCentesimos = 500;

// Whether the rate lies in that range (its decimals are centesimos' question).
inline constexpr bool naFaixaSimples(double pcAliquota) {
    return pcAliquota >= kMinimoSimplesCentesimos / 100.0 && pcAliquota <= kMaximoSimplesCentesimos / 100.0;
}

// The SQL condition that the rate of `coluna` lies outside that range (a
// Null rate meets no condition), its bounds written from the constants.
QString sqlForaDaFaixaSimples(const QString& coluna);

}  // namespace kvo::aliquota
