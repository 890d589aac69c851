#pragma once
// The one rule of a duplicate document of a declaration, for every door
// that stores one or writes it for another computer (the grids of the
// windows, the fiscal-document import, the taxpayer import and export): a
// stored row of the same declaration equal in every column the door
// compares. Each kind of document has one definition, its table and every
// column some door compares, each with how an empty value compares and
// which doors compare it; a door's rule is the definition and the groups of
// columns it compares. Every value is bound.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QByteArray>
#include <QHash>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kvo {

// How a column is compared with the value given for it. An empty box of a
// window and a Null of an older row are the same empty value wherever a
// column can be empty.
enum class ComparacaoColuna {
    Igual,   // "= ?": a Null value matches nothing (a column never empty: the date)
    Nulo,    // a Null value matches a stored Null
    Texto,   // a Null value and an empty text match a stored Null or empty text
    Numero,  // a Null value and 0 match a stored Null or 0
};

// The groups of columns beyond those every door compares.
namespace grupo_duplicata {
constexpr unsigned Todas = 0;          // every door compares the column
constexpr unsigned ISS = 1u << 0;      // an issued invoice's ISS: the import always, the window of an "R" invoice
constexpr unsigned Servico = 1u << 1;  // the declared service: the import of a service's layout
constexpr unsigned Pagamento = 1u << 2;    // the payment date: the fiscal-document import
constexpr unsigned Aplicado = 1u << 3;     // the value applied: the import of another construction
constexpr unsigned Publicidade = 1u << 4;  // the publicity service type: its window and import
// Every group: the rule of the taxpayer file, which refuses a pair only
// where no door stores such a pair.
constexpr unsigned TodosOsGrupos = ISS | Servico | Pagamento | Aplicado | Publicidade;
}  // namespace grupo_duplicata

struct ColunaComparada {
    const char* coluna;
    ComparacaoColuna comparacao;
    unsigned grupo = grupo_duplicata::Todas;
    // The condition takes no index (a whole number, compared without the
    // column's affinity): an index it leads would be a worse choice.
    bool semIndice = false;
    // A document's number: a whole number an earlier version may have
    // stored as its text ("1.000.000"), which is the same number as the
    // one stored by its value.
    bool numero = false;
};

// A kind of document: its table, the column of a row's own number and every
// column a door compares (declaration, date and number first: the order
// index of each table finds the few candidates at once).
struct DocumentoDuplicata {
    const char* tabela;
    const char* id;
    std::span<const ColunaComparada> colunas;
};

extern const DocumentoDuplicata kDocumentoNotaEmitida;
extern const DocumentoDuplicata kDocumentoNotaRecebida;
extern const DocumentoDuplicata kDocumentoNotaMaterial;
extern const DocumentoDuplicata kDocumentoNotaSubEmpreitada;  // subcontract and publicity production notes

// A door's rule: the kind and the groups of columns it compares besides
// those every door compares.
struct RegraDuplicata {
    const DocumentoDuplicata* documento;
    unsigned grupos = grupo_duplicata::Todas;

    const char* tabela() const { return documento->tabela; }
    const char* id() const { return documento->id; }
    bool compara(const ColunaComparada& c) const { return c.grupo == grupo_duplicata::Todas || (c.grupo & grupos); }
    // The compared columns, in the definition's order.
    std::vector<const ColunaComparada*> colunas() const;
};

// The windows' rules. An issued invoice; the second compares its ISS as
// well, where the row states the ISS withheld and names its buyer.
extern const RegraDuplicata kDuplicataNotaEmitida;
extern const RegraDuplicata kDuplicataNotaEmitidaComISS;
// A service taken.
extern const RegraDuplicata kDuplicataNotaRecebida;
// A material note, a subcontract note and a publicity production note (the
// last compares its type of service as well).
extern const RegraDuplicata kDuplicataNotaMaterial;
extern const RegraDuplicata kDuplicataNotaSubEmpreitada;
extern const RegraDuplicata kDuplicataNotaProducao;

// The number of a stored row of the declaration that the document of
// `valores` (one per compared column of the rule, in its order) duplicates;
// `excluir` is the document's own row when it is stored already. Nothing
// when none.
std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const Params& valores, std::optional<qint64> excluir = std::nullopt);

// The same, each compared column's value given by its name.
using ValorDaColuna = std::function<QVariant(const char* coluna)>;
std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const ValorDaColuna& valor, std::optional<qint64> excluir = std::nullopt);

// The same, the values by column name (each compared column's present).
using ValoresDuplicata = QHash<QByteArray, QVariant>;
std::optional<qint64> documentoDuplicado(Database& db, const ChaveDeclaracao& chave, const RegraDuplicata& regra,
                                         const ValoresDuplicata& valores,
                                         std::optional<qint64> excluir = std::nullopt);

}  // namespace kvo
