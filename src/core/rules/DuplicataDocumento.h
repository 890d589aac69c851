#pragma once
// The one rule of a duplicate document of a declaration, for every door
// that stores one (the grids of the windows, the taxpayer import): a stored
// row of the same declaration, in any of its declared services, equal in
// every column the document's rule compares. Each rule is its table and the
// columns it compares, in the order in which a caller gives their values;
// every value is bound.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <optional>
#include <span>

namespace kvo {

// How a column is compared with the value given for it.
enum class ComparacaoColuna {
    Igual,         // "= ?": a Null value matches nothing
    IgualOuNulo,   // a Null value matches a stored Null
    TextoOuVazio,  // a Null value matches a stored Null or an empty text
    NuloComoZero,  // a Null value compares as 0
};

struct ColunaComparada {
    const char* coluna;
    ComparacaoColuna comparacao;
};

struct RegraDuplicata {
    const char* tabela;
    const char* id;  // the column of the row's own number
    std::span<const ColunaComparada> colunas;
};

// An issued invoice; the second compares its ISS as well (the last column),
// where the row states the ISS withheld and names its buyer.
extern const RegraDuplicata kDuplicataNotaEmitida;
extern const RegraDuplicata kDuplicataNotaEmitidaComISS;
// A service taken.
extern const RegraDuplicata kDuplicataNotaRecebida;
// A material note, a subcontract note and a publicity production note (the
// last compares its type of service as well, the last column).
extern const RegraDuplicata kDuplicataNotaMaterial;
extern const RegraDuplicata kDuplicataNotaSubEmpreitada;
extern const RegraDuplicata kDuplicataNotaProducao;

// The number of a stored row of the declaration that the document of
// `valores` (one per column of the rule, in its order) duplicates; `excluir`
// is the document's own row when it is stored already. Nothing when none.
std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const Params& valores, std::optional<qint64> excluir = std::nullopt);

}  // namespace kvo
