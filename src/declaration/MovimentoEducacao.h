#pragma once
// The education economic movement of a declaration without a widget: the
// taxable revenue from the month's eight amounts, the rules (with the
// education rate rule), the write of one row per rate, its sequence number
// and the area's context after a save.

#include "core/rules/Chaves.h"
#include "declaration/RecusaArea.h"
#include "platform/Database.h"

#include <optional>

namespace kvo {

// What the area's controls hold, as shown.
struct CamposMovimentoEducacao {
    QString receitaMesesAnteriores;        // txtReceitaMesesAnteriores
    QString receitaAntecipada;             // txtReceitaAntecipada
    QString previsaoReceitaTotalMensal;    // txtPrevisaoReceitaTotalMensal
    QString valorTotalMensalInadimplentes; // txtValorTotalMensalInadimplentes
    QString valorTotalMensalBolsas;        // txtValorTotalMensalBolsas
    QString valorTotalMensalDescontos;     // txtValorTotalMensalDescontos
    QString receitaAntecipadaCompetencia;  // txtReceitaAntecipadaCompetencia
    QString receitaRetencaoEducacao;       // txtReceitaRetencaoEducacao
    QString receitaTributavel;             // txtReceitaTributavel (derived; shown, never stored)
    QString aliquota;                      // cmbPercentualAliquota's text
    // The rate the row being changed holds (Null for a new row): left as the
    // box shows it, it is kept as stored and judged by no rule.
    QVariant aliquotaGravada;
    // The amounts the row being changed holds (Null for a new row): a box
    // left as it shows them keeps them as stored.
    QVariant anterioresGravado;            // vlAtrasado
    QVariant antecipadaGravado;            // vlReceitaAntecipada
    QVariant totalGravado;                 // vlMesAtual
    QVariant inadimplentesGravado;         // vlInadimplencia
    QVariant bolsasGravado;                // vlBolsaConcedida
    QVariant descontosGravado;             // vlDesconto
    QVariant antecipadaCompetenciaGravado; // vlReceitaAntecipadaCompetencia
    QVariant retencaoGravado;              // vlReceitaSujeitoRetencao
    bool imune = false;                    // chkImune
    bool conveniado = false;               // chkConveniadoTRZ
};

// The boxes after a recompute: nothing while Imune is checked (`calculado`
// false); `numerico` false when a text is not a number (the ISS label only,
// "0,00").
struct CalculoMovimentoEducacao {
    bool calculado = false;
    bool numerico = false;
    QString receitaTributavel;
    QString totalISS;
};
CalculoMovimentoEducacao CalcularMovimentoEducacao(const CamposMovimentoEducacao& campos);
// The taxable revenue the row stores: worked out from the eight amounts (a
// box that is not a number counting as 0, as it is stored), to the cent; 0
// for an immune service. Never the derived box, which shows the figure of
// the last box left.
double ReceitaTributavelEducacao(const CamposMovimentoEducacao& campos);

// Why the education rate is refused for this declaration, or empty: only 5
// and 2 (2 for a taxpayer with a pre-school activity), each once per
// declaration (`sqAlterado`: the row being altered, not counted).
QString MotivoAliquotaEducacao(Database& db, const ChaveDeclaracao& chave, double aliquota,
                               std::optional<qint64> sqAlterado);

// What the rules read of the editor besides the boxes.
struct SituacaoMovimentoEducacao {
    bool semMovimento = false;  // optSemMovimento on "Sim"
    bool simples = false;       // optSimples on "Sim"
};

// The area's rules in their order; the first one broken, or nothing.
std::optional<RecusaArea> ValidarMovimentoEducacao(Database& db, const ChaveDeclaracao& chave,
                                                   const CamposMovimentoEducacao& campos,
                                                   const SituacaoMovimentoEducacao& situacao,
                                                   std::optional<qint64> sqAlterado);

// 1 + the declaration's largest movement sequence; 1 without rows.
qint64 ProximoSequencialMovimento(Database& db, const ChaveDeclaracao& chave);
// "INICIAL" while the declaration has fewer than two movement rows (the
// second rate can be inserted), else "SOALTERACAO".
QString ContextoMovimentoEconomico(Database& db, const ChaveDeclaracao& chave);

// Writes the row: a new one with the next sequence (`sqAlterado` empty), else
// the row of that sequence (3021 when it is gone). Answers its sequence.
qint64 GravarMovimentoEducacao(Database& db, const ChaveDeclaracao& chave, const CamposMovimentoEducacao& campos,
                               std::optional<qint64> sqAlterado);

}  // namespace kvo
