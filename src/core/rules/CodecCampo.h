#pragma once
// The fixed-width field codec of every text file: one value becomes the text
// of its field by a field kind and a width, and a field's text becomes a value.
//
// The kinds are TipoCampo's. Writing kinds: "A" text (right-aligned), "N"
// whole number, "M" amount in centavos, "%" rate in hundredths, "D"
// DD/MM/YYYY, "T" DD/MM/YYYY HH:MM:SS. Reading kinds: "A", "D", "T", "M", "%",
// "I" (16-bit), "L" (32-bit), "DB". Widths count bytes of the Windows-1252
// file text.

#include "core/rules/TipoCampo.h"
#include "platform/Database.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace kvo {

// A field that cannot be written or read. Writers and readers catch it in
// their own handler, which ends the file; what() is the text to show.
class ErroCampo : public std::runtime_error {
public:
    enum class Motivo {
        TextoLongo,  // a text longer than its field
        Estouro,     // a number outside the range of its kind
        ValorInvalido,  // a value that is no number or no date for its kind
    };

    // The kind is the field's; its letters are letrasTipoCampo(tipo()).
    ErroCampo(Motivo motivo, TipoCampo tipo, int largura, QString valor);

    Motivo motivo() const { return m_motivo; }
    // The error number the program gives the failure: 5 for a text too long,
    // 6 for a number out of range, 13 for an invalid value.
    int numero() const;
    QString descricao() const;
    TipoCampo tipo() const { return m_tipo; }
    int largura() const { return m_largura; }
    // The value that did not fit (as text).
    QString valor() const { return m_valor; }

private:
    Motivo m_motivo;
    TipoCampo m_tipo;
    int m_largura;
    QString m_valor;
};

// A field's value as a box shows it, for a refusal that names it: an
// amount as an amount box shows it, with every decimal it holds ("-1,005"),
// a rate as a rate box ("2,345"), a whole number by all its digits as the
// grids show it, any other number by its digits with the decimal comma, a
// text on one line as the field carries it.
QString TextoDoValor(const QVariant& valor, TipoCampo tipo);

// Appends the field text of a value to a line being built (the file
// writers): a text as TextoEmUmaLinha writes it, a Null value (null QVariant) is width blanks, a reading kind
// appends nothing. Throws ErroCampo, and nothing is appended then.
void AcrescentarCampo(QString& linha, const QVariant& valor, TipoCampo tipo, quint8 largura);

// The same field text of a column of a streaming row, read as the engine
// holds it: a whole number, a double, a text or Null goes into the line
// without a generic value; any other value takes the general way. The bytes
// are those of AcrescentarCampo on row.value(coluna).
void AcrescentarCampo(QString& linha, const RowView& row, int coluna, TipoCampo tipo, quint8 largura);
// The same, the column already read as `lido` (row.typed(coluna)).
void AcrescentarCampo(QString& linha, const RowView& row, int coluna, const RowView::Typed& lido, TipoCampo tipo,
                      quint8 largura);

// A stored text as one line of a file carries it: each line break (CR LF,
// a lone CR or a lone LF), each tab and any other control character becomes
// one blank, and what follows it is kept, so a record never breaks in two
// and no part of the text is lost. The "A" field writes every text so.
QString TextoEmUmaLinha(QStringView texto);

// The value of a field: a QVariant holding the value, Null (a null QVariant),
// or, for "N", which is only written, Empty (see ehVazio). Throws ErroCampo
// (Estouro) for a number outside the range of "%", "I" or "L".
QVariant LerCampo(TipoCampo tipo, const QString& campo);

// Whether a value is the Empty that LerCampo answers for a kind it does not read.
bool ehVazio(const QVariant& valor);

}  // namespace kvo
