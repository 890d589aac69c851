#pragma once
// The rules a coupon row (one Z reduction) must pass before it is stored:
// one table for the declaration editor's grid, one for the issued-documents
// window's. Each answers the first rule that fails, nothing when the row
// passes; it shows nothing and writes nothing.
//
// "Nº Inicial COO" and "Nº Final COO" compare as 64-bit whole numbers (the
// declaration file carries 14 digits).

#include "documents/RegrasNotaEmitida.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kvo {

struct CelulasCupom {
    QVariant maquina;
    QVariant reducaoZ;    // date
    QVariant contadorZ;
    QVariant inicial;     // first COO
    QVariant final;       // last COO
    QVariant base;
    QVariant aliquota;
    QVariant tributacao;  // editor, "ED" declarations: "O", "E" or "S"
    // A stored row whose rate cell was not typed in: the save keeps the
    // stored rate as it is, judged by no rule made after it was stored.
    bool aliquotaIntocada = false;
};

struct ContextoCupom {
    int mmRef = 0;
    int aaRef = 0;
    bool semMovimento = false;  // "É Sem Movimento?" answered "Sim"
    bool simples = false;       // "Optante Simples Nacional ?" answered "Sim"
    QString tipoDeclaracao;     // the declaration's stTipoServicoPrestado
    std::function<bool(double)> existeAliquota;
};

std::optional<FalhaRegra> RegrasCupomEditor(const CelulasCupom& celulas, const ContextoCupom& contexto);
std::optional<FalhaRegra> RegrasCupomJanela(const CelulasCupom& celulas, const ContextoCupom& contexto);

// A whole number a cell stands for (typed digits or a parsed number).
std::optional<qint64> inteiroCelula(const QVariant& v);

}  // namespace kvo
