#pragma once
// The taxpayer export's check of a document the import would refuse as a
// repeat (Documento Duplicado): the import stores each document line as it
// reads it and refuses one that its declaration already holds by the rule
// of the taxpayer file (DuplicataDocumento.h, every group of columns). The
// export judges the lines it writes the same way, with the same pieces: each
// line of an issued or received invoice, a material, subcontract or
// publicity production note, as built for the file, is read back by the
// import's reader (LerValorImportacao) and stored in a scratch table of
// the connection (temporary, in memory) whose columns are declared as the
// document's table declares them (the same affinity and collation), where
// the import's rule looks for an earlier line of the same declaration. So a
// pair the file carries apart is never called equal, a pair that only the
// file makes equal is found, and a value that cannot stand in its field
// never gets here: its line fails first, in the writer's own words. The
// file's documents are judged among themselves: a month, with every
// document of its declaration, goes whole into one file.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QString>

#include <array>
#include <memory>

namespace kvo {

class ConferenciaRepeticoesContribuinte {
public:
    // The scratch tables, empty, for the lines of one file, inside a
    // savepoint of the connection that the check holds until its end.
    // Throws DbError.
    ConferenciaRepeticoesContribuinte(Database& db, const ChaveContribuinte& chave);
    // Undoes everything the check stored: the scratch tables go with the
    // savepoint's rollback (what they held is the user's data).
    ~ConferenciaRepeticoesContribuinte();
    ConferenciaRepeticoesContribuinte(const ConferenciaRepeticoesContribuinte&) = delete;
    ConferenciaRepeticoesContribuinte& operator=(const ConferenciaRepeticoesContribuinte&) = delete;

    // The column of a stored row's own number for the documents of section
    // `secao` (the writer's query gives it after the line's fields), or
    // nullptr for a section of no document the import judges.
    static const char* colunaDoNumero(int secao);

    // Judges the line of section `secao` built from the stored row `id`
    // against the lines of its declaration judged before it: a line the
    // import would refuse as a repeat of one of them ends the file with
    // ErroExportacao, naming both stored documents, their month and the
    // window where one of them is deleted. Throws DbError for a failed
    // statement.
    void conferir(int secao, const QString& linha, qint64 id);

private:
    struct Rascunho;
    Database& m_db;
    ChaveContribuinte m_chave;
    std::array<std::unique_ptr<Rascunho>, 4> m_rascunhos;  // the scratch tables of sections 7 to 10
    void descartar() noexcept;
};

}  // namespace kvo
