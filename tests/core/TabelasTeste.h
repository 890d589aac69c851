#pragma once
// The tables these tests write, in their final shape. Each is created only
// when the model database does not already hold it, so once the real schema
// is there these statements change nothing and the tests run on it.

#include "core/Chaves.h"
#include "platform/Database.h"

namespace kvo::test {

void criarTabelasDeclaracao(Database& db);

// A taxpayer and its declaration of the month (parents of every document row).
void inserirDeclaracao(Database& db, const ChaveDeclaracao& chave);

}  // namespace kvo::test
