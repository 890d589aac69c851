#pragma once
// What the new-declaration and open-declaration dialogs read: the list of
// registered taxpayers and the declarations of a taxpayer and month.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QStringList>

#include <vector>

namespace kvo {

// Every registered taxpayer, in the order the engine returns them (the list
// is not sorted): the key columns, nuINMDigito, dsRazaoSocial,
// stTipoServicoPrestado and dthabilitadoNFS.
Recordset contribuintesDeclaracao(Database& db);

// The columns of the list line of the current row: the masked CNPJ, the
// masked INM and the company name.
QStringList colunasContribuinte(const Recordset& rs);

// The taxpayer key of the current row.
ChaveContribuinte chaveContribuinteAtual(const Recordset& rs);

// How many declarations of the month the INM (base and branch) has, whatever
// the CNPJ.
int contarDeclaracoesINM(Database& db, const ChaveContribuinte& chave, const Competencia& competencia);

// The months of the taxpayer's declarations, the latest first.
std::vector<Competencia> competenciasDeclaradas(Database& db, const ChaveContribuinte& chave);

// True when the declaration of that key is stored.
bool existeDeclaracao(Database& db, const ChaveDeclaracao& chave);

}  // namespace kvo
