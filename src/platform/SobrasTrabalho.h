#pragma once
// The work files a run killed before it finished left in a folder. Each work
// file the program makes has a name of one shape no user would choose:
// hidden, after the final name, with the program's name, the id of the
// process that made it and a word of its own. Only a file of exactly that
// shape is ever taken for a leftover, and only while it is a plain file of
// this user's (never a link or a folder) whose process no longer runs (or
// runs under an id given again, started after the file was last written or
// given a name, so that a second name a running process gave an older file
// stays):
// the work file of a copy of the program still at work stays.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace kvo {

// The name of a new work file of this process for the final name `nome`:
// ".<nome>.KVO.<process id>.<n>.<palavra>", where n counts the work files
// this process named, so two files written at once never share a name.
QString nomeTrabalho(const QString& nome, const QString& palavra);

// The pattern of every work file of the final name `nome` with one of
// `palavras`, whoever's process made it; with `companheiros`, also of the
// files named after such a work file with one of those endings (the journal
// the database engine keeps beside a file it writes), which are part of
// what a killed run leaves.
QRegularExpression formaTrabalho(const QString& nome, const QStringList& palavras,
                                 const QStringList& companheiros = {});

// The same for every final name that the pattern `padraoNome` matches whole.
QRegularExpression formaTrabalhoDeNomes(const QString& padraoNome, const QStringList& palavras,
                                        const QStringList& companheiros = {});

// Whether a file named `nome` followed by one of `companheiros` stands
// there (anything at all, a link to nothing included): the journal a database
// engine would take for the own of a file put at `nome`.
bool algumCompanheiro(const QString& nome, const QStringList& companheiros);

// The names of the leftovers in `pasta` whose whole name matches `forma`
// (see removerSobrasTrabalho), in the order of their names.
QStringList sobrasTrabalho(const QString& pasta, const QRegularExpression& forma);

// Removes from `pasta` the leftovers whose whole name matches `forma`, a
// pattern whose group named "pid" holds the id of the process that made the
// file. Nothing else in the folder is touched; a failure to remove is silent
// (the leftover stays for a later run).
void removerSobrasTrabalho(const QString& pasta, const QRegularExpression& forma);

// Whether a process of this id runs, whoever's it is.
bool processoAtivo(qint64 pid);

// Whether a process of this id runs and had started by `segundos` (seconds
// since the epoch, the last write of a file that bears its id): a process
// that started after the file was last written did not write it, its id
// was given again to another. Where the system does not tell when the
// process started, a running one counts; so does this very process.
bool processoAtivoDesde(qint64 pid, qint64 segundos);

// Whether a work file (its `stat`) bearing the id `pid` belongs to a run
// still at work: the process runs and had started by the later of the
// file's last write and the last change of its names. A file a run took up
// from another by a rename, or gave a second name, keeps its older write
// time, but the rename or the link is as recent as the run. The one rule
// for every work file and mark a run leaves.
bool trabalhoDeProcessoAtivo(qint64 pid, const struct stat& st);

}  // namespace kvo
