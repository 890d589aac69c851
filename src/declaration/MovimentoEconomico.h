#pragma once
// The general economic movement of a declaration without a widget: the
// recompute of the taxable revenue and the ISS from the boxes' texts, the
// rules of the editor's area and the write of the declaration's one general
// movement row (sequence 1). The ISS itself is never stored: the totals
// engine derives it from the taxable revenue and the rate.

#include "core/rules/Chaves.h"
#include "declaration/RecusaArea.h"
#include "platform/Database.h"

#include <functional>
#include <optional>

namespace kvo {

// What the area's controls hold, as shown.
struct CamposMovimento {
    QString receita;                 // txtReceita
    QString receitaSujeitaRetencao;  // txtReceitaSujeitaRetencao
    QString receitaTributavel;       // txtReceitaISSProprio
    QString aliquota;                // cmbAliquota's text
    // The rate the row being changed holds (Null for a new row): left as the
    // box shows it, it is kept as stored and judged by no rule.
    QVariant aliquotaGravada;
    // The amounts the row being changed holds (Null for a new row): a box
    // left as it shows them keeps them as stored.
    QVariant receitaGravada;         // vlMesAtual
    QVariant sujeitaGravada;         // vlReceitaSujeitoRetencao
    bool estimativa = false;         // chkEstimativaMovEconomico
    // The chosen activity's code: 0 for the blank item, -1 without a choice.
    qint64 cdAtividade = -1;
};

// What the rules read of the declaration besides the boxes.
struct SituacaoMovimento {
    bool semMovimento = false;  // optSemMovimento on "Sim"
    QString tipoServico;        // the declaration's stored type
    bool simples = false;       // the declaration's flOpcaoSimplesNacional is "S"
};

// The boxes after a recompute. `numerico` false: some text was not a number;
// only the ISS label changes (to "0,00").
struct CalculoMovimento {
    bool numerico = false;
    QString receitaTributavel;
    QString totalISS;
};
CalculoMovimento CalcularMovimentoEconomico(const CamposMovimento& campos);

// The editor's rules in their order; the first one broken, or nothing. A
// Simples Nacional declaration with a rate is refused with `cancelar` set.
std::optional<RecusaArea> ValidarMovimentoEconomico(Database& db, const CamposMovimento& campos,
                                                    const SituacaoMovimento& situacao);

// Writes the row: a new one with sequence 1 (`sqAlterado` empty), else the
// row of that sequence (3021 when it is gone). The estimate flag and the
// activity are written for an "SG" declaration only.
void GravarMovimentoEconomico(Database& db, const ChaveDeclaracao& chave, const QString& tipoServico,
                              const CamposMovimento& campos, std::optional<qint64> sqAlterado);

}  // namespace kvo

namespace kvo {

// The rules of the movement tab of a declared service's documents window, in
// their order; the first one broken, or nothing. There is no activity,
// estimate or Simples Nacional rule there. The rate is one of the list: its
// list takes a rate typed as the other movement lists do, so a rate changed
// from the stored one must be one `existeAliquota` finds in the table, or
// the stored rate of more decimals than the files carry typed again with two
// (the mend the taxpayer export asks for). Without `existeAliquota` the rate
// is taken as picked from the list.
std::optional<RecusaArea> ValidarMovimentoEconomicoServico(const CamposMovimento& campos, bool semMovimento,
                                                           const std::function<bool(double)>& existeAliquota = {});

// Writes the declaration's movement row from that tab: a new one with
// sequence 1 and the window's service (`sqAlterado` empty), else the row of
// that sequence (3021 when it is gone), whose service, estimate flag and
// activity stay. The taxable revenue is total minus subject to withholding.
void GravarMovimentoEconomicoServico(Database& db, const ChaveDeclaracao& chave, qint64 sqServico,
                                     const CamposMovimento& campos, std::optional<qint64> sqAlterado);

}  // namespace kvo
