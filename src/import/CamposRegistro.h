#pragma once
// What every record function of a fiscal-document file reads the same way:
// fields cut from the line by position, dates spelled "DD/MM/AAAA", the
// CPF/CNPJ of a person in the line, and the two ways a line ends early (a
// broken rule, with its text; a failure the line cannot explain, without).

#include "core/rules/TipoCampo.h"
#include "import/RegistrosDocumentosFiscais.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace kvo::registro {

// A check that fails ends the line with its text.
struct Recusa {
    QString texto;
};
// A failure the line cannot explain (a field that is no number where one is
// compared, a value the store would refuse): the line is refused with no text.
struct FalhaInesperada {};

// The characters at 1-based `inicio`, `largura` of them (fewer at the end).
QString trecho(const QString& linha, int inicio, int largura);
// The field read with a reading kind of the codec.
QVariant ler(const QString& linha, TipoCampo tipo, int inicio, int largura);
inline bool ausente(const QVariant& v) { return v.isNull(); }
// Null for a missing field, else the number (double, whole number) or text.
inline QVariant real(const QVariant& v) { return ausente(v) ? QVariant() : QVariant(v.toDouble()); }
inline QVariant inteiro(const QVariant& v) { return ausente(v) ? QVariant() : QVariant(v.toLongLong()); }
// The text in the code page's capitals; a missing field stays missing.
QVariant maiusculo(const QVariant& v);

// A number field that cannot be negative (a rate, an amount, the number of a
// document, a machine or a coupon): a value below zero, spelled with a
// leading "-", ends the line naming the field, its positions and what it
// holds, under `codigo` (the code of the field's own rules, "DR13").
void recusarNegativo(const QVariant& valor, const QString& linha, const QString& codigo, const char* campo, int inicio,
                     int largura);
// The code that opens a coded text ("DR13" of "DR13 - ...").
QString codigoDoTexto(const QString& texto);

bool somenteDigitos(const QString& t);
// The whole number a numeric field spells (blanks around, optional sign,
// digits); false when it has a decimal part.
bool inteiroDoCampo(const QString& campo, qint64& valor);

// The calendar date of "dd/mm/aaaa" (or, when `curta`, also with one-digit
// day or month); an invalid date when the text spells none.
QDate dataDiaMesAno(const QString& texto, bool curta);
// A date text spelled day first; a failure the line cannot explain when it
// spells no date.
QDate dataDoTexto(const QString& texto);
// Null for a missing date, else the date its text spells (see dataDoTexto).
QVariant dataOuNulo(const QVariant& texto);
// The competence the date text names by its characters 4-5 (month) and
// 7-10 (year); a failure the line cannot explain when they are no numbers.
Competencia competenciaDoTexto(const QString& textoData);
// The 3rd and 6th characters are "/".
bool barrasNoLugar(const QString& textoData);

bool existe(Database& db, const QString& sql, const Params& valores);

// The CPF or CNPJ of a person named in the line at the 1-based positions of
// its base (9 characters), branch (4) and check digits (2). Branch 0 is a
// CPF (the 9 characters of the base and the 2 of the digits), not compared
// with the declarant; any other, a CNPJ (the last 8 characters of the base,
// the branch, the digits). A CPF with other characters than digits cannot be
// checked: a failure the line cannot explain.
enum class ResultadoDocumento { Valido, CPFInvalido, CNPJInvalido, CNPJDoDeclarante };
ResultadoDocumento verificarCPFCNPJ(const QString& linha, int base, int filial, int digito,
                                      const ChaveContribuinte& declarante);

// " AND c = ?" for a present text, " AND (c IS NULL OR c = '')" for a
// missing one, whose value is then not bound.
QString filtroTexto(const char* coluna, const QVariant& valor, Params& valores);

// Runs a record function's body: a Recusa gives false with its text, a
// FalhaInesperada false with no text; what the body answers otherwise.
bool executar(QString& mensagem, const std::function<bool(QString& aviso)>& corpo);

}  // namespace kvo::registro
