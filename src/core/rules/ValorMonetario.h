#pragma once
// The one definition of an amount (a value in reais) that every box, grid
// cell, reader and writer takes: its decimals, the integer digits a document
// may hold, and what a field of the files of a given width carries.
//
// An amount keeps two decimals (centavos). A document's amount (an invoice,
// a coupon's base, a deduction) takes at most 12 integer digits, the
// 999.999.999.999,99 a box or grid cell takes; a month's total is the sum of
// its documents and must still fit the fields of the files that carry it.

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

namespace kvo::valor_monetario {

// Decimals an amount keeps.
inline constexpr int kCasas = 2;
// Integer digits of a document's amount: 999.999.999.999,99 at most.
inline constexpr int kDigitosInteirosDocumento = 12;

// The amount in whole centavos, when it has at most two decimals and is held
// exactly (below 10^15 centavos in magnitude). Nothing otherwise (a third
// decimal, a value a double cannot hold to the centavo, no finite number).
// Decided on the decimal the value stands for, written with the 15
// significant digits of a typed amount (the digits every amount up to
// 9.999.999.999.999,99 has): 0,29 is 29 centavos though its double is
// 28,999999999999996 centavos, a sum 0,1 + 0,2 is 30, and 157,631 is no
// whole number of centavos whatever the integer digits before it.
std::optional<qint64> centavos(double valor);

// The amount rounded half away from zero to the centavo, in whole centavos
// (10,125 is 1013): what a box of "#,##0.00" shows of it, so sums and limits
// compare as the user sees them. Nothing for a value that is no finite
// number or past what whole centavos hold: no figure stands for it.
std::optional<qint64> centavosArredondados(double valor);

// Whether a document's amount is one a box or grid cell takes and the files
// carry: not negative, at most 12 integer digits, at most two decimals.
bool cabeNoDocumento(double valor);

// Whether an amount fits a money field ("M") of the files of `largura`
// positions: centavos as digits, a negative one taking "-" and a digit fewer.
bool cabeNaLargura(double valor, int largura);

// Positions of the narrowest field that carries a month's total (the
// invoiced total, the received total, the bases, material and subcontracts
// of the declaration record) in the taxpayer file and in the delivery file:
// 9.999.999.999.999,99 at most.
inline constexpr int kLarguraTotalMes = 15;

// Whether a month's total (a sum of its documents' amounts) is one the files
// carry: the test every door runs before it takes a document into a month.
bool cabeNoTotalDoMes(double total);

// The largest amount a field of `largura` positions carries, as a box shows
// it ("9.999.999.999.999,99" for 15).
QString textoMaximoNaLargura(int largura);
// The largest month's total the files carry, as a box shows it.
inline QString textoMaximoTotalDoMes() { return textoMaximoNaLargura(kLarguraTotalMes); }

// ---- boxes and grid cells ---------------------------------------------------

// The number a text shows in the form a box writes an amount: digits, with
// the "." of thousands in their places or none ("1.234,56", "1234,5"), one
// decimal comma, a "-" in front (a shown balance may be negative). Blank is
// 0. Nothing for any other form: a "+", an exponent, a "." out of place
// ("2.5": an amount's "." groups thousands). What a box shows is read by
// this before the rule of its kind judges it (recusaDocumento).
std::optional<double> lerTexto(const QString& texto);

// The characters of the longest amount a box shows: "999.999.999.999,99".
inline constexpr int kTamanhoCaixa = 18;

// How a box or a grid cell shows an amount: "#,##0.00" ("1.234,50"). An
// amount stored with more decimals (by an earlier version) shows every one
// of them ("1.000,555"): a box shows what is stored, never a rounding of it.
QString textoCaixa(double valor);
// How a grid cell shows an amount: a number as a box shows it, a text that
// reads as an amount (what is being typed) as it stands, a text or blob no
// number reads as "indefinido", as the reports print it, Null as nothing.
QString textoCelula(const QVariant& valor);

// Why a typed amount is not one a box or cell takes.
enum class Recusa {
    Nenhuma,
    NaoNumero,       // no number in the pt-BR form
    Negativo,        // an amount takes no sign
    CasasDemais,     // a third decimal: the files carry centavos
    InteirosDemais,  // more than 12 integer digits
};

// Why a document's amount does not fit (Recusa::Nenhuma when it does).
Recusa recusaDocumento(double valor);

// A typed amount ("1.234,5", "1234,50"; blank is 0) read as the amount the
// files carry. The one rule of every box and cell: what is typed is stored
// as typed, so a third decimal is refused, never rounded away.
std::optional<double> lerDigitado(const QString& texto, Recusa* motivo = nullptr);

// The amount of a box that showed `armazenado` (Null for none): the stored
// amount itself when the box still shows it (a save that did not touch the
// box keeps it exactly), else the box read as typed (lerDigitado).
std::optional<double> lerCaixa(const QString& texto, const QVariant& armazenado, Recusa* motivo = nullptr);

// The box telling the user why `digitado`, typed in the field `campo` (its
// caption), is refused, and what to type instead.
QString mensagemRecusa(const QString& campo, const QString& digitado, Recusa motivo);

}  // namespace kvo::valor_monetario
