#pragma once
// The month's totals a declaration's files carry (the invoiced total, the
// received total, the bases, the ISS, material and subcontracts of the
// declaration's row) and the one judgement of whether they still fit those
// files. Every door that stores a document judges the totals as they are
// computed and stored, so a document one door takes the others take too.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <optional>
#include <vector>

namespace kvo {

struct TotalDaDeclaracao {
    const char* coluna;  // the Declaracao column
    const char* legenda;  // how the user knows it
    double valor = 0;
};

// The declaration's stored totals, in a fixed order; none without its row.
std::vector<TotalDaDeclaracao> lerTotaisMes(Database& db, const ChaveDeclaracao& chave);

// The first total of `depois` the files cannot carry that grew from `antes`
// (a month already past the limit can still be mended by lowering it);
// nothing when there is none.
std::optional<TotalDaDeclaracao> totalForaDoMes(const std::vector<TotalDaDeclaracao>& antes, const std::vector<TotalDaDeclaracao>& depois);

}  // namespace kvo
