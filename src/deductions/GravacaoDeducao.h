#pragma once
// A row of the deduction map as it is stored: the cells read into the
// table's columns, the duplicate test of the declaration, the add or change
// of the row, and the delete of several rows, each write together with the
// recompute of the declaration's and the service's totals in one
// transaction. Every value is bound; a failure reaches the caller as DbError
// with nothing written.

#include "core/rules/Chaves.h"
#include "deductions/RegrasDeducao.h"
#include "platform/Database.h"

#include <QDate>
#include <QList>
#include <QVariant>

#include <functional>
#include <optional>

namespace kvo {

struct DocumentoDeducao {
    QDate emissao;
    QVariant pagamento;        // retention date; Null when not retained or blank
    QVariant tipoDocumento;    // code (subcontract and production)
    QVariant serie;            // Null when blank
    QVariant subSerie;         // Null when blank
    qint64 numero = 0;
    double valor = 0;
    double aplicado = 0;       // 0 while the column is hidden
    QString retido;            // the ISS-retained cell upper-cased
    QVariant simples;          // "S", "N" or Null
    double aliquota = 0;
    double valorRetido = 0;
    qint64 base = 0;           // the other party's CPF or CNPJ
    int filial = 0;
    int digito = 0;
    QString municipio;         // "ORV", "OUT", or the cell as typed
    QVariant tipoServico;      // production: "P" or "V"
    QString operacao;          // material: "A" or "T"
};

// The row's cells as the table's values; nothing when a cell cannot stand
// for its column (a date or a number that is none).
std::optional<DocumentoDeducao> documentoDeducao(AbaDeducao aba, const CelulasDeducao& celulas, bool aplicadoVisivel);

// The table and id column of a tab.
QString tabelaDeducao(AbaDeducao aba);
QString colunaIdDeducao(AbaDeducao aba);

// A stored row of the declaration (in any of its declared services) that
// repeats the document; `excluir` is the row's own id when it is changed.
bool existeDeducaoDuplicada(Database& db, const ChaveDeclaracao& chave, AbaDeducao aba, const DocumentoDeducao& doc,
                            std::optional<qint64> excluir = std::nullopt);

// What runs with the write, inside its transaction: the recompute of the
// declaration's and the declared service's totals, and the read-back of the
// row (its id given; 0 after a delete).
using RecalculoMapa = std::function<void(qint64 id)>;

// Adds (no id) or changes the row, then recomputes, in one transaction;
// answers the row's id.
qint64 gravarDeducao(Database& db, const ChaveServicoDeclarado& servico, AbaDeducao aba, const DocumentoDeducao& doc,
                     std::optional<qint64> id, const RecalculoMapa& recalcular);

// Deletes the rows (in the order given), then recomputes, in one transaction.
void excluirDeducoes(Database& db, AbaDeducao aba, const QList<qint64>& ids, const RecalculoMapa& recalcular);

// The messages of a refused duplicate.
QString mensagemDeducaoDuplicada(bool inserir);

}  // namespace kvo
