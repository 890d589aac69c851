#pragma once
// The whole check of a taxpayer export file that the import makes before it
// asks the user anything or stores a row, and that the export makes of the
// bytes it has just written before the file takes its name: one function,
// so that a file the export calls a success is one the import takes on the
// same computer. In turn: the kind of the identification line; the bytes,
// the frame (heads, counts, trailer), the widths and the fields
// (ConferenciaArquivoContribuinte.h); what the lines name in each other and
// in the local code tables (ConferenciaReferenciasContribuinte.h); every
// field read as the import's readers read it; and no record repeating the
// key of an earlier one (ConferenciaChavesContribuinte.h).

#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

struct ProblemaImportacao {
    enum class Tipo {
        NaoEContribuinte,  // the first line is no taxpayer identification ("IB"): `descricao` says what it is
        Linha,             // a line of the file is wrong: `linha`, and `descricao` as "linha N: …"
        Banco,             // the local tables could not be read: `descricao` is the cause
    };
    Tipo tipo = Tipo::Linha;
    int linha = 0;  // 1-based; 0 when no line is at fault
    QString descricao;
};

// What the import would refuse the file for before it writes, or nothing.
// Reads the code tables of `db`; writes nothing.
std::optional<ProblemaImportacao> ConferirImportacaoContribuinte(Database& db, const QStringList& linhas);

}  // namespace kvo
