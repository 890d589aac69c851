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
// Prepares every query against the open database; true when all compile.
bool RecriarConsultas();
// Runs a query by name; throws DbError 3078 when no query has that name.
Recordset abrirConsulta(const QString& nome, const NamedParams& parametros);

}  // namespace kvo
