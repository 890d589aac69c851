#pragma once
// The stored calculation queries: SQL texts of the program, opened by name
// with named parameters (pAARef, pMMRef, pnuCNPJCPFBase, pnuCNPJCPFFilial,
// pnuCNPJCPFDigito, pnuINMBase, pnuINMFilial and, for one service, pnuServico).

#include "platform/Database.h"

#include <QStringList>

namespace kvo {

QStringList nomesConsultas();
// The text of a query by name (letter case ignored); empty when unknown.
QString textoConsulta(const QString& nome);
// Compiles every query against the open database; true when all are in
// place (a table or column the schema does not hold yet is no failure, as a
// query is read only when opened). False on any other failure, no box.
bool RecriarConsultas();
// Runs a query by name; throws DbError 3078 when no query has that name.
Recordset abrirConsulta(const QString& nome, const NamedParams& parametros);

}  // namespace kvo
