#pragma once
// The one verdict of a stored amount, ISS or rate, in whatever form the
// engine hands it: a finite number its field carries, or which other thing
// it is. A database edited by hand, a file of an earlier version or a value
// past what the engine reads (1e999, 400 digits) can leave in a column of an
// amount or a rate what no box stores: infinity, a text no number reads, a
// blob. Every door that carries or charges such a value (the delivery file,
// the taxpayer export, the payment slip, the summaries and the check of
// pending items) asks this verdict, and none takes 0 for what it cannot read.

#include "platform/Database.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <cmath>

namespace kvo::valor_armazenado {

// The field a value must fit: its decimals (an amount's centavos, a rate's
// hundredths) and its positions, a negative value taking one for its sign;
// 0 positions for a value no file width bounds (a summary, a slip), which is
// held to the 15 significant digits of a typed amount; kSemMedida where the
// width is the caller's own check (a file's codec), so only the form of the
// value is judged.
struct Campo {
    int casas = 2;
    int largura = 0;
};
inline constexpr int kSemMedida = -1;

// What a stored value is.
enum class Estado {
    Numero,        // a finite number the field carries (rounded to its decimals)
    Nenhum,        // Null: no value
    NaoFinito,     // the engine's infinity (1e999, or a number of 400 digits) or NaN
    GrandeDemais,  // finite, but wider than its field (1e308, 9223372036854775807)
    Ilegivel,      // a text no number reads ("1e999" kept as text, "abc", "1,2,3")
    Binario,       // a blob
};

struct Valor {
    Estado estado = Estado::Nenhum;
    // For Numero and GrandeDemais; NaN for a text of digits no double
    // holds, whose number is known only to be too large.
    double numero = 0;
    bool ehNumero() const { return estado == Estado::Numero; }
    // Whether the value is one no writer can carry: anything but a number
    // or none (a number too wide is its field's own refusal).
    bool naoNumero() const {
        return estado == Estado::NaoFinito || estado == Estado::Ilegivel || estado == Estado::Binario;
    }
};

// The verdict of a value as the engine hands it (a number, a text read as a
// box reads an amount, Null, a blob).
Valor julgar(const QVariant& armazenado, const Campo& campo = {});
// The same of a column of a streaming row, without a generic value for a
// number.
Valor julgar(const RowView& row, int coluna, const Campo& campo = {});
// The same of a value read once as the engine holds it (RowView::typed, an
// aggregate's argument). A number judged by its form alone (kSemMedida), as
// a writer's field or a sum takes it, is judged here by a comparison, so the
// check of each value a file writes costs no call and no text;
// julgarLido is the rest of that verdict (a text, a blob, a field's width).
Valor julgarLido(const RowView::Typed& lido, const Campo& campo);
inline Valor julgar(const RowView::Typed& lido, const Campo& campo = {}) {
    if (campo.largura == kSemMedida) {
        switch (lido.type) {
        case RowView::ColumnType::Null: return {};
        case RowView::ColumnType::Real:
            return {std::isfinite(lido.real) ? Estado::Numero : Estado::NaoFinito, lido.real};
        case RowView::ColumnType::Integer: return {Estado::Numero, static_cast<double>(lido.integer)};
        default: break;
        }
    }
    return julgarLido(lido, campo);
}

// The number a reader sums or prints for a stored value, by its verdict:
// its number (a text as a box reads it, infinity as it is), `seNenhum` for
// Null, NaN for a text or blob no number reads or a text of digits no
// double holds: no figure, which a sum carries and a printout shows as
// "indefinido", never 0.
double numeroLido(const QVariant& armazenado, double seNenhum = 0);
double numeroLido(const RowView::Typed& lido, double seNenhum = 0);

// What is wrong with a value that is not a Numero, as the end of a sentence
// naming it ("o valor ... "): "não tem valor", "não é um número finito", "é
// grande demais para o campo", "é um texto que não é um número", "é um dado
// binário, não um número".
QString predicado(Estado estado);

// The stored value as a refusal quotes it: a number by its digits, a text in
// quotes, "infinito", "(dado binário)", "nenhum".
QString guardado(const QVariant& armazenado);

}  // namespace kvo::valor_armazenado
