#pragma once
// The stored amounts, ISS and rates of a month that no writer can carry: a
// document's value stored as infinity, a text no number reads or a blob (a
// database edited by hand, a file of an earlier version). A summary adds
// no such value as 0 and the payment slip charges none: both name the
// first one by its row, the caption of its field and the control it is
// mended in, as the delivery file refuses it.

#include "core/rules/Chaves.h"

#include <QString>

#include <optional>

namespace kvo {

class Database;

// Which summary of the month reads the value: the own ISS (its documents,
// declared services, compensations, professionals and the declaration's
// own totals) or the ISS withheld from providers (services taken and
// subcontracts).
enum class ResumoDoValor { Proprio, Retido };

struct ValorNaoNumero {
    // "a nota fiscal emitida nº 5, série A1 tem no campo "Valor Serviço" o
    // valor "abc", que é um texto que não é um número"
    QString texto;
    // Where it is mended (" Esse valor vem da coluna ..."), or "".
    QString onde;
};

// The first value of the declaration's rows that `resumo` reads whose
// verdict (valor_armazenado::julgar) is no number; nothing when each is a
// number or none. The rows are found by the engine's type of each column,
// so a month whose values are numbers costs one pass of its index.
std::optional<ValorNaoNumero> valorNaoNumeroDoMes(Database& db, const ChaveDeclaracao& chave, ResumoDoValor resumo);

}  // namespace kvo
