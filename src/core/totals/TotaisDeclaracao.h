#pragma once
// The stored totals of a declaration and of each declared construction or
// publicity service, computed from what is saved. Nothing is shown; a
// database failure reaches the caller as DbError, before anything is written.

#include "core/rules/Chaves.h"

#include <QString>

#include <optional>
#include <vector>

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

// The declared services whose totals are stored after the declaration's: a
// "CC" or "PP" declaration's, in the order of their rows; none for any other
// type.
std::vector<ChaveServicoDeclarado> ServicosComTotais(Database& db, const ChaveDeclaracao& chave,
                                                     const QString& stTipoServicoPrestado);

// The months of the taxpayer before `mes` that declare services, in order,
// each with its service type: the months whose stored deduction balances a
// later month reads.
struct MesDeclarado {
    Competencia competencia;
    QString tipo;
};
std::vector<MesDeclarado> MesesAnterioresComServicos(Database& db, const ChaveContribuinte& contribuinte,
                                                     const Competencia& mes);

// What a writer or a printout of a month's figures declares is what the
// month's summary shows once opened. These store the totals of the
// declarations as opening each of them stores them (the declaration's, then
// its services'), in the order of the months, so that a deduction balance
// changed in an earlier month reaches the later months without their being
// opened: the months of the taxpayer before the month asked that declare
// services (whose balances carry on), then the month itself; each month
// once, however many are asked. One transaction: a failure (DbError, to the
// caller) leaves every total as it was. A total that did not change is not
// written again, so a database whose totals are up to date is left
// untouched. A month without a declaration is skipped.
void AtualizarTotaisAteMes(Database& db, const ChaveDeclaracao& ate);
// The same for the declarations of each registry number in its month (two
// taxpayers may share one), as the declaration file finds them.
struct MesInscricao {
    qint64 nuINMBase = 0;
    int nuINMFilial = 0;
    Competencia competencia;
};
void AtualizarTotaisAteMes(Database& db, const std::vector<MesInscricao>& meses);
// Every month of the taxpayer, in order.
void AtualizarTotaisContribuinte(Database& db, const ChaveContribuinte& chave);

}  // namespace kvo
