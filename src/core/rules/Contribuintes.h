#pragma once
// The taxpayers (table Contribuinte) with their CNAE activities: writing the
// record of the taxpayer registry and of the declaration editor's taxpayer
// area. Each insert, update and delete of a taxpayer, with its activity
// lines, is one transaction.

#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/Chaves.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Database.h"

#include <QDate>
#include <QString>

namespace kvo {

// What the taxpayer's boxes hold (texts as shown, masked or not).
struct CamposContribuinte {
    QString inm;
    QString cnpj;
    // "J" established in the municipality, "O" in another one.
    QString tipoPessoa = SituacaoDeclarante::Estabelecido;
    // "SG", "CC", "PP", "AD", "ED", "NP" or "SU".
    QString tipoServico;
    QString razaoSocial;
    QString nomeFantasia;
    QString endereco;
    QString numero;
    QString edificio;
    QString complemento;
    QString bairro;
    QString cep;
    QString email;
    QString telefone;
    QString fax;
    // Invalid: no date (Null).
    QDate dataHabilitacao;
    // The activity list with its check marks and principal marker.
    LinhasAtividade atividades;
};

// The key of the typed INM (up to 11 digits: base, branch, check digits)
// and CNPJ (base 8, branch 4, check digits 2), masks ignored.
ChaveContribuinte chaveContribuinte(const CamposContribuinte& campos);

// True when a taxpayer with the typed INM and CNPJ (base and branch of each)
// is stored.
bool existeContribuinte(Database& db, const CamposContribuinte& campos);

// Adds the row (with no declaration written yet) and, when `gravarAtividades`
// (lines were added by the picker), its activity lines; answers its key.
ChaveContribuinte inserirContribuinte(Database& db, const CamposContribuinte& campos, bool gravarAtividades);

// Writes the row of that key: person type, service type, names and the
// enabling date, and address, e-mail, phone and fax only when
// `gravarEndereco`. The principal activity follows the marked line; lines the
// picker added (`atividadesNovas`) are stored too.
void alterarContribuinte(Database& db, const ChaveContribuinte& chave, const CamposContribuinte& campos,
                         bool gravarEndereco, bool atividadesNovas);

// The refusal of a delete ("" when it may go on): a taxpayer with a
// declaration is kept.
QString recusaExclusaoContribuinte(Database& db, const ChaveContribuinte& chave);
// Deletes the taxpayer's activities and its row.
void excluirContribuinte(Database& db, const ChaveContribuinte& chave);

}  // namespace kvo
