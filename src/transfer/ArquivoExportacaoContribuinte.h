#pragma once
// The writer of the taxpayer export file: one file per taxpayer, named by
// its registry number, carrying its registry row, its activities, the
// accountants of its declarations, the declarations with everything filed
// under them, and the providers of its received and subcontracted invoices.
// The record layouts are in LayoutArquivoContribuinte.h.

#include "core/rules/Chaves.h"
#include "platform/Database.h"
#include "transfer/ErroExportacao.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kvo {

// "NNNNNNFFFDD.kvo": the INM base as 6 digits, the branch as 3 and the
// check digits as 2.
QString NomeArquivoExportacao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito);

// A taxpayer whose history does not fit one file's 99,999 lines is written
// as a set of files, each a whole file of the same layout carrying whole
// months: "NNNNNNFFFDD-PPdeTT.kvo", part PP of TT (at most 99). The import
// reads the files of a set in turn, in one transaction.
inline constexpr int kMaximoPartes = 99;
QString NomeParteExportacao(qint64 nuINMBase, int nuINMFilial, int nuINMDigito, int parte, int partes);

struct ParteExportacao {
    QString inm;  // the 11 digits of the registry number
    int parte = 0;
    int partes = 0;
};
// The part a file name says it is (letter case aside), or nothing.
std::optional<ParteExportacao> ParteDoNome(const QString& nome);

struct OpcoesExportacao {
    // The date written in the identification line.
    QDate dataExportacao;
    // Called with the engine's failure when a section's query fails, before
    // the failure ends the file.
    std::function<void(const DbError&)> aoFalharConsulta;
    // Called with the paths of a set's files once every one of them is
    // written and checked under its work name, just before the first takes
    // its name (a throw there ends the export and leaves none of them).
    std::function<void(const QStringList&)> antesDeNomearPartes;
    // Called with the part's number just before each part of a set takes
    // its name (a throw there counts as that name's failure).
    std::function<void(int)> antesDeNomearParte;
};

// Writes the export file of the taxpayer with that whole key into the
// folder and answers its path (for a set of parts, that of the first), or nothing when the taxpayer has no
// Contribuinte row (no file is then written). The file is written under a
// work name in the folder and takes the final name only when complete:
// a failure leaves no partial file and an earlier file of that name as it
// was; so does a file the import's check (ConferenciaImportacaoContribuinte.h)
// would refuse. Throws DbError for a failed query and ErroExportacao
// otherwise.
std::optional<QString> GravarArquivoExportacaoContribuinte(Database& db, const ChaveContribuinte& chave,
                                                           const QString& pasta, const OpcoesExportacao& opcoes);

// The same export, answering every file written: the one file while the
// whole history fits 99,999 lines (the file above, byte for byte), or else
// the set of parts, each a whole file that the import's check passes on its
// own: the identification, the taxpayer and its activities in each; the
// declarations of its months with every row filed under them, the
// accountants of those declarations, the services those rows name and the
// providers of their invoices; and in its trailer the mark of this export
// and the months it covers (IdentidadeExportacao.h). The lines are counted
// first, so a history that passes one file is written straight as a set.
// Every file of the set is on the disk and checked under its work name
// before any takes its name, so a failure while they are written leaves
// none of them. The earlier files at the names of the parts are kept under
// second names while the parts take their names: a name that cannot be
// taken puts them all back and removes the parts already named, or the
// failure's text says which files the folder holds and where the earlier
// ones are kept. The files of an earlier export of this taxpayer in the
// folder (its single file, the parts of another set), recognised by their
// exact names and by what they carry, are removed once the new files have
// their names; no other file is touched, whatever its name. The work files
// that a killed export of this taxpayer left (of any part) are removed
// first; the second names under which it kept the files that stood at the
// names of its parts only once this export stands whole: a failure leaves
// them and its text names them. One export of a taxpayer into a folder runs
// at a time: a second one while it runs is refused (the first holds a lock
// file of the program's own name, removed when it ends; see TravaPrograma);
// a lock file that cannot be made refuses the export with its cause.
// `substituidos` receives the names of the files of an earlier export this
// export replaced or removed, but a single file replaced by the new single
// file; `outros` those of other files at the names of the parts that the
// parts replaced, a link followed by where it leads ("x.kvo (um link para
// ...; nada foi gravado onde ele leva)"): a link at a name is replaced itself, never
// followed, and is never taken for an earlier export.
// A month whose rows alone would pass a file's lines cannot be written
// (ErroExportacao names it).
std::optional<QStringList> GravarArquivosExportacaoContribuinte(Database& db, const ChaveContribuinte& chave,
                                                                const QString& pasta,
                                                                const OpcoesExportacao& opcoes,
                                                                QStringList* substituidos = nullptr,
                                                                QStringList* outros = nullptr);

}  // namespace kvo
