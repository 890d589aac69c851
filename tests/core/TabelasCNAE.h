#pragma once
// The five tables of the activity tree, emptied for a test.

#include "platform/Database.h"

namespace kvo::test {

void esvaziarTabelasCNAE(Database& db);

// Row counts of ClasseAtividade, AtividadeNivel1, AtividadeNivel2,
// AtividadeNivel3 and CNAE, in that order.
QList<int> contarTabelasCNAE(Database& db);

}  // namespace kvo::test

namespace kvo::test {

// A digest of every row of the tables (all columns, in key order): equal
// digests mean the tables hold the same data.
QByteArray somaTabelas(Database& db, const QStringList& tabelas);
inline const QStringList kTabelasCNAE = {"ClasseAtividade", "AtividadeNivel1", "AtividadeNivel2", "AtividadeNivel3",
                                         "CNAE"};

}  // namespace kvo::test
