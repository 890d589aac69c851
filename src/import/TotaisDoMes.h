#pragma once
// The month's totals a fiscal-document file adds to: a document that would
// take a total of the declaration, as the totals are computed and stored,
// past what the files carry is refused where it is read, naming it.
//
// A document raises any total by at most its amount, so the largest total
// as last computed plus every amount stored since bounds them all: while
// that bound fits, no total is computed, and a file of many lines computes
// them only near the limit.

#include "core/rules/Chaves.h"
#include "core/totals/LimiteTotaisMes.h"
#include "platform/Database.h"

#include <QString>

#include <functional>
#include <optional>

namespace kvo {

class TotaisDoMes {
public:
    // Stores a document (`gravarDocumento`) of amount `valor` when the
    // declaration's totals, computed for its service type `tipo`, then still
    // fit the files; otherwise stores nothing and answers the first total it
    // would take past them.
    std::optional<TotalDaDeclaracao> gravar(Database& db, const ChaveDeclaracao& declaracao, const QString& tipo,
                                            double valor, const std::function<void()>& gravarDocumento);
    void limpar() { m_limite.reset(); }

private:
    // The bound of every total, in centavos; none before the first document.
    std::optional<qint64> m_limite;
};

// What a refusal of a document past its month's total says, after the code.
QString textoTotalDoMes(double valor, const TotalDaDeclaracao& total);

}  // namespace kvo
