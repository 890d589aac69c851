#pragma once
// The five tables of the activity tree, in the shape the schema gives them
// (each statement is a no-op once the schema is in the model database),
// emptied for the test.

#include "platform/Database.h"

namespace kvo::test {

void criarTabelasCNAE(Database& db);

// Row counts of ClasseAtividade, AtividadeNivel1, AtividadeNivel2,
// AtividadeNivel3 and CNAE, in that order.
QList<int> contarTabelasCNAE(Database& db);

}  // namespace kvo::test
