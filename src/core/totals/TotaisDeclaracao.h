#pragma once
// The stored totals of a declaration and of each declared construction or
// publicity service, computed from what is saved. Nothing is shown; a
// database failure reaches the caller as DbError, before anything is written.

#include "core/rules/Chaves.h"

#include <QString>

#include <optional>

namespace kvo {

class Database;

// The two sums of the totals line of a uni-professional declaration's issued
// invoices: the billed total (situations P, R, F, I, S, N) and the total
// subject to withholding (R, D); nothing where no row counts.
struct TotaisNotasEmitidas {
    std::optional<double> faturado;
    std::optional<double> sujeitoRetencao;
};
TotaisNotasEmitidas somarNotasEmitidas(Database& db, const ChaveDeclaracao& chave);

// Recomputes the twelve totals of the declaration's row for its service type
// ("SG", "CC", "PP", "AD", "ED", "NP", "SU"); any other type writes nothing.
// A uni-professional declaration shows the totals line of its invoices beside
// its totals: it is summed with them and answered; other types answer nothing.
std::optional<TotaisNotasEmitidas> AtualizarTotaisDeclaracao(const ChaveDeclaracao& chave,
                                                             const QString& stTipoServicoPrestado);

// Recomputes the totals of one declared service of a "CC" or "PP"
// declaration; any other type does nothing.
void AtualizarTotaisServico(const ChaveServicoDeclarado& chave, const QString& stTipoServicoPrestado);

}  // namespace kvo
