#pragma once
// The month's totals a declaration's files carry (the invoiced total, the
// received total, the bases, the ISS, material and subcontracts of the
// declaration's row) and the store of a document that keeps them within
// what those files take: a document that would take a total past it is
// refused where it is entered, naming it, and nothing of it stays. The
// totals and their judgement are the ones every door that stores a document
// shares.

#include "core/rules/Chaves.h"
#include "core/totals/LimiteTotaisMes.h"
#include "platform/Database.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kvo {

// A document as the box names it: its kind, number and amount as the grid
// shows them ("a nota fiscal nº 11 de 999.999.999.999,99"); a part left
// blank is left out.
QString descreverDocumento(const QString& tipo, const QVariant& numero, const QVariant& valor);

// The box of a refused document, `documento` naming it.
QString mensagemTotalMes(const QString& documento, const TotalDaDeclaracao& total);

// Runs `gravar` (the store of one document of the declaration with the totals
// it moves, answering the document's id or nothing when it refused) inside a
// transaction; when the month's totals no longer fit the files, undoes it and
// shows the box naming the document (`documento`). Answers the id, or nothing
// when nothing was stored. A DbError reaches the caller, nothing stored.
std::optional<qint64> gravarDentroDoMes(Database& db, const ChaveDeclaracao& chave, const QString& documento,
                                        const std::function<std::optional<qint64>()>& gravar);

}  // namespace kvo
