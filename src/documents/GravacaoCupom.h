#pragma once
// A coupon row of the declaration editor as it is stored: the cells read
// into the table's columns, the row's two flags by service type, the add or
// change of the row. Coupons have no duplicate test. Every value is bound.

#include "core/rules/Chaves.h"
#include "documents/RegrasCupom.h"
#include "platform/Database.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace kvo {

struct CupomFiscal {
    qint64 maquina = 0;
    QDate reducaoZ;
    qint64 contadorZ = 0;
    qint64 inicial = 0;
    qint64 final = 0;
    double base = 0;
    QVariant aliquota;  // blank: Null on add, 0 on change
    // The flags; Null leaves the stored flag as it is (an unknown taxation code).
    QVariant estimativa;
    QVariant educacao;
};

// The flags of an editor's row: an "ED" declaration takes them from the
// row's taxation cell ("E" estimate, "S" education, blank or "O" neither,
// another value leaves them unwritten); any other type marks the estimate
// as the area's "Estimativa" box says and never education.
void flagsCupom(const QString& tipoDeclaracao, const QVariant& tributacao, bool estimativaMarcada, QVariant& estimativa,
                QVariant& educacao);

// The row's cells as the table's values; nothing when a cell cannot stand
// for its column.
std::optional<CupomFiscal> cupomDasCelulas(const CelulasCupom& celulas, bool inserir);

qint64 inserirCupom(Database& db, const ChaveDeclaracao& chave, const CupomFiscal& cupom);
void alterarCupom(Database& db, qint64 sqCupomEmitido, const CupomFiscal& cupom);

}  // namespace kvo
