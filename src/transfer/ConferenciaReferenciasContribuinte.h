#pragma once
// The check of what the lines of a taxpayer export file name in each other
// and in the local code tables, before the import stores anything: a row
// of a declaration's month that no H04 line before it declares, a service
// number no H05 line before it carries (or, for a material or subcontracted
// invoice, a service no H06 line declares in that month), a document type,
// a cancellation or compensation motive that the local tables do not hold.
// The import would store such a line only to have the engine refuse it. An
// activity the local CNAE table lacks is refused only when a CNAE update
// file that ships beside the program holds it (the box names that file);
// any other is taken in as a code out of use (IncluirAtividadesForaDeUso),
// as the upgrade leaves the codes of an earlier table: a user's history on
// such codes travels. For a document's activity, what this database's
// documents already hold counts as held. It also checks the values that depend on the service a line
// names: a month's service line, an issued invoice or a movement at a rate
// above 5 % must belong to one of the file's services (whatever its kind
// now: its rows keep the rate they were saved with) unless it is an issued
// invoice of no service, a coupon's rate is not bound, and an issued
// invoice's buyer may carry the number of the client of a service, which
// its window takes unchecked.
//
// The lines are those ProblemaArquivoContribuinte has passed.

#include "platform/Database.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

// The codes of the local tables that lines may name.
struct TabelasReferencia {
    QSet<qint64> atividades;           // CNAE.cdAtividade
    QSet<qint64> atividadesSucessoras; // CNAE.CDATIVIDADE_PARA: where the fix-up of an inactive code moves it
    // The activities of the database's issued invoices and economic
    // movements that are no CNAE code: what the fix-up of an earlier
    // version moved invoices to when an update named a successor that is
    // no code and a later update corrected it. The file of such a taxpayer
    // comes back on the computer that holds it.
    QSet<qint64> atividadesDocumentos;
    // The codes the table lacks that a shipped CNAE update file holds, with
    // the name of the newest such file.
    QHash<qint64, QString> atividadesEntregues;
    QSet<qint64> tiposDocumento;
    QSet<qint64> motivosCancelamento;
    QSet<qint64> motivosCompensacao;
    QSet<qint64> qualificacoes;  // Qualificacao.cdQualificacao: the responsible person's box offers these
};

// Reads them; a database failure is thrown (DbError).
TabelasReferencia LerTabelasReferencia(Database& db);

// The first line that names what is not there, as "linha N: …", or nothing.
std::optional<QString> ProblemaReferenciasArquivo(const QStringList& linhas, const TabelasReferencia& tabelas);

// The same against the database's tables.
std::optional<QString> ProblemaReferenciasContribuinte(Database& db, const QStringList& linhas);

// Adds to the CNAE table, as codes out of use (inactive, no successor), the
// activities of the file's taxpayer (H02), issued invoices (H10) and
// movements (H12) that it lacks and that the check above lets through; the
// official rows of the table stay as they are. Throws DbError.
void IncluirAtividadesForaDeUso(Database& db, const QStringList& linhas);

}  // namespace kvo
