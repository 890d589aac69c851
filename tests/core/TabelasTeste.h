#pragma once
// Rows these tests need before they write documents.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

namespace kvo::test {

// A taxpayer and its declaration of the month (parents of every document row).
void inserirDeclaracao(Database& db, const ChaveDeclaracao& chave);

}  // namespace kvo::test
