#pragma once
// The coupon data of an issued invoice that was also issued as a fiscal
// coupon: machine, Z counter and coupon number, kept on the invoice's own row.

#include "platform/Database.h"

#include <QVariant>

#include <optional>

namespace kvo {

struct DadosCupomNota {
    QVariant nuMaquina;  // Null when not given
    QVariant nuContadorZ;
    QVariant nuCupomFiscal;
};

// The invoice's coupon data; nothing when the invoice is gone.
std::optional<DadosCupomNota> lerDadosCupomNota(Database& db, qint64 sqNotaFiscalEmit);

// Writes the three numbers; false when the invoice is gone (nothing written).
bool gravarDadosCupomNota(Database& db, qint64 sqNotaFiscalEmit, qint64 nuMaquina, qint64 nuContadorZ,
                          qint64 nuCupomFiscal);

}  // namespace kvo
