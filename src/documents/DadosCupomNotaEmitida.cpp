/*
 * Reads and writes the three coupon columns of one NotaFiscalEmitida row, found by its
 * sqNotaFiscalEmit key, with every value bound as a parameter.
 */
#include "documents/DadosCupomNotaEmitida.h"

namespace kvo {

std::optional<DadosCupomNota> lerDadosCupomNota(Database& db, qint64 sq) {
    Recordset r = db.query(QStringLiteral("SELECT nuMaquina, nuContadorZ, nuCupomFiscal FROM NotaFiscalEmitida "
                                          "WHERE sqNotaFiscalEmit = ?"),
                           {sq});
    // A key that matches no row gives nothing instead of a struct of Null values.
    if (r.isEmpty()) return std::nullopt;
    return DadosCupomNota{r.value(QStringLiteral("nuMaquina")), r.value(QStringLiteral("nuContadorZ")),
                          r.value(QStringLiteral("nuCupomFiscal"))};
}

bool gravarDadosCupomNota(Database& db, qint64 sq, qint64 maquina, qint64 contador, qint64 cupom) {
    // The changed row count decides the answer: zero means no invoice has that key.
    return db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET nuMaquina = ?, nuContadorZ = ?, nuCupomFiscal = ? "
                              "WHERE sqNotaFiscalEmit = ?"),
               {maquina, contador, cupom, sq}) > 0;
}

}  // namespace kvo
