#pragma once
// The deletes of the declaration editor without a widget: the whole
// declaration, a declared service, a movement row and the professionals row.
// The database does not cascade, so each delete removes the children first,
// and each runs in one transaction with the totals it recomputes: a failure
// half way leaves every row in place. Database failures pass to the caller.

#include "declaration/AberturaDeclaracao.h"

namespace kvo {

// The declared service has an issued invoice, a coupon, a movement row, a
// subcontract note or a material note in that month (of any taxpayer: the
// service number identifies it).
bool ExisteDocumentosServico(Database& db, qint64 sqServico, const Competencia& competencia);

// Deletes the declaration row; false (nothing deleted) while it has fiscal
// data or compensations. The taxpayer and its activities stay.
bool ExcluirDeclaracao(Database& db, const ChaveDeclaracao& chave);

// Deletes the declaration's link to the service, then the service when no
// other declaration uses it, then recomputes the declaration's totals.
// False (nothing deleted, nothing recomputed) while it has documents in the
// month.
bool ExcluirServicoDeclarado(Database& db, const ChaveServicoDeclarado& chave, const QString& tipoDeclaracao,
                             RecalculoTotais& totais);

// Deletes one movement row (general, or one education rate) and recomputes.
void ExcluirMovimento(Database& db, const ChaveDeclaracao& chave, qint64 sqMovimentoEconomico,
                      const QString& tipoDeclaracao, RecalculoTotais& totais);

// Deletes the professionals row of a uni-professional declaration, zeroes the
// typed revenue of the declaration and recomputes.
void ExcluirProfissionais(Database& db, const ChaveDeclaracao& chave, const QString& tipoDeclaracao,
                          RecalculoTotais& totais);

// The grid delete question, by the number of selected rows.
QString perguntaExclusaoLinhas(int selecionadas);
// The row that becomes current after a grid delete: the remembered one while
// it exists, else the last; -1 when no row is left.
int linhaAposExclusao(int lembrada, int total);

}  // namespace kvo
