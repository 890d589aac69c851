#pragma once
// The documents of one declared construction or publicity service as its
// window stores them: an issued invoice read from the window's grid row
// (the rate by the service's kind, the ISS withheld where the window asks
// for it, the buyer split), and the declaration's coupon rows written with
// the window's service. Every value is bound; failures reach the caller as
// DbError.

#include "core/rules/Chaves.h"
#include "documents/GravacaoNotaEmitida.h"
#include "documents/RegrasNotaEmitida.h"
#include "platform/Database.h"

#include <QDate>
#include <QVariant>
#include <QVector>

#include <optional>

namespace kvo {

// What the window's writer reads besides the row.
struct ServicoDocumentos {
    qint64 sqServico = 0;
    QString tipoServico;          // the service's kind ("CS", "IN", "OC", ...)
    bool cupomFiscal = false;     // kinds "OC" and "OP": each invoice carries its own rate
    double aliquotaServico = 0;   // the service's rate
    bool colunaISSVisivel = false;
};

// The rate an invoice of this service stores: the row's own (blank is 0)
// for "OC" and "OP" services, the service's rate for every other kind.
double aliquotaNotaServico(const ServicoDocumentos& servico, const CelulasNotaEmitida& celulas);

// The row's cells as the table's values for the window. A new lost note
// ("E") keeps its activity; a changed one loses it. The ISS typed is stored
// (and compared) for an "R" invoice while the ISS column is shown, compared
// only when the invoice has a buyer. Nothing when a cell cannot stand for
// its column.
std::optional<NotaEmitida> notaDoServico(const CelulasNotaEmitida& celulas, const ServicoDocumentos& servico,
                                         bool inserir);

// A coupon row as typed in the window.
struct CupomServico {
    QDate reducaoZ;
    QVariant contadorZ;
    QVariant maquina;
    QVariant inicial;
    QVariant final_;
    QVariant base;
    QVariant aliquota;
};
// The cells (machine, Z date, Z counter, first and last COO, base, rate, in
// the grid's order) as the table's values; nothing when one cannot stand
// for its column (a date that is none, a fraction in a whole-number cell).
std::optional<CupomServico> cupomDasCelulas(const QVector<QVariant>& celulas);

// Adds a coupon to the declaration with the window's service; answers its id.
qint64 inserirCupomServico(Database& db, const ChaveDeclaracao& chave, qint64 sqServico, const CupomServico& cupom);
// Changes a coupon; it takes the window's service. The estimate and
// education flags are not touched.
void alterarCupomServico(Database& db, qint64 sqCupomEmitido, qint64 sqServico, const CupomServico& cupom);

}  // namespace kvo
