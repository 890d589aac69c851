#pragma once
// The fiscal data of one declaration as a whole: whether it has any, and the
// cascades that delete it when the declaration's service type changes or its
// taxpayer becomes enabled for electronic invoices. Database failures pass
// to the caller.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

namespace kvo {

// Any row of the declaration in NotaFiscalEmitida, CupomEmitido,
// NotaFiscalRecebida, MovimentoEconomico, DeclaracaoServicoPrestado,
// Compensacao or ProfissionaisHabilitados.
bool ExisteDadosFiscais(Database& db, const ChaveDeclaracao& chave);
// Any row in NotaFiscalEmitida, CupomEmitido, MovimentoEconomico,
// DeclaracaoServicoPrestado or Compensacao.
bool ExisteDocumentosCompetencia(Database& db, const ChaveDeclaracao& chave);
bool ExisteNotaRecebida(Database& db, const ChaveDeclaracao& chave);
// Issued invoices in situation "P", "R" or "I", coupons or movement rows.
bool ExisteMovimentoDeclaracao(Database& db, const ChaveDeclaracao& chave);
// False when an issued invoice has a situation the Simples Nacional does not admit.
bool SituacoesHabilitadasSimples(Database& db, const ChaveDeclaracao& chave);

// Deletes every fiscal datum of the declaration, its declared services
// included; a service another declaration still declares is kept.
void ExcluirDadosFiscais(Database& db, const ChaveDeclaracao& chave);
// The same, keeping the services taken and the professionals.
void ExcluirDadosFiscaisNFSe(Database& db, const ChaveDeclaracao& chave);

}  // namespace kvo
