#pragma once
// Work on the database file as a whole: opening and closing the program's
// connection, compaction, and the byte copies of backup and restore.

#include "platform/Database.h"
#include "platform/DiarioOrfao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kvo {

// KVO.MDB in the data folder (found without regard to case only when no
// file has the exact name).
QString caminhoBancoDados();
// Opens the program's database into GdbBancoDados; throws DbError.
void abrirConexaoPrograma();
// Closes GdbBancoDados (nothing when it is not open).
void fecharConexaoPrograma();

// "DDMMYYYY".
QString FormatarDataDDMMAAAA(const QDate& data);
// "KVO_DDMMYYYY.BAK".
QString nomeCopiaSeguranca(const QDate& data);

// EmUso: another program writes to the database (it holds the engine's
// write lock); nothing was done, so that its work is not lost.
enum class ResultadoCompactacao { Sucesso, ConsultasNaoRecriadas, Falhou, EmUso };
// Rewrites the database into a compacted, checked copy, a hidden work file
// of the program's own beside it (see TrabalhoBanco), that replaces the file
// at once (the check is conferirArquivoBanco's, of the file and of the copy:
// a file whose only fault is an index that disagrees with its table is
// repaired, its indexes rebuilt in the copy from every row; any other fault
// refuses the file as damaged), with the mode, group and owner of the file it replaces; through a
// link at the database's name, the file the link names is the one compacted
// and replaced. The write lock is held from before the file is read until it
// is replaced. The connection is open again afterwards whatever happened
// (DbError only when it cannot be reopened). On Falhou, `causa` (where
// given) receives the cause for the user (a full disk, a damaged
// database, a missing one ...), empty when none is known; the database was
// not changed. A journal at the database's name that is none of the
// database's (the engine rolled the database's own into it when the lock's
// connection opened it) is kept aside before the compacted file takes the
// name (see DiarioOrfao); `diarios`, where given, receives what was kept
// (on Falhou: what was kept and could not be put back). A damaged file
// with a journal beside it is refused with the journal not rolled in; so is
// any file whose journal could not be examined first (see
// examinarComDiario: a disk without room for the copy), `causa` naming the
// journal and why. A file that holds what the program does not make (see
// julgarArquivoDeFora) is refused before anything is read in this process,
// `causa` naming it and what it holds: the compacted file carries only the
// program's own schema. The indexes a start makes are brought to the
// program's definition in the compacted file (see refazerIndices), every
// row kept; `indicesRefeitos`, where given, receives those that bore a name
// of the program with another definition (see indicesForaDaDefinicao).
ResultadoCompactacao compactarBanco(QString* causa = nullptr, QList<DiarioGuardado>* diarios = nullptr,
                                    QStringList* indicesRefeitos = nullptr);

// What a check of the live database before a backup found (see
// conferirArquivoBanco): nothing (Integro), a page does not read, an index
// disagrees with its table or the file no longer opens with the key
// (Danificado: a file the restore refuses), another program writes to it
// (EmUso), or the check itself failed (Falhou, the cause for the user in
// `causa`; a journal beside the file that could not be examined before it
// would be rolled in, too).
enum class EstadoBancoCopia { Integro, Danificado, EmUso, Falhou };
// Judges the live database under the write lock, which is let go again at
// once: what the backup window knows before it asks to replace the day's
// backup. `soIndices`, where given, receives whether a Danificado file's
// only fault is in its indexes, which "Compactar/Reparar" repairs.
EstadoBancoCopia conferirBancoParaCopia(QString* causa = nullptr, bool* soIndices = nullptr);

// What a database file (the live one, a backup) holds, as the question
// before a backup replaces the day's one names it: its taxpayers, its
// declarations, the rows of each table of documents of the declarations
// (issued and received invoices, coupons, economic movement ...; a table an
// earlier version lacked counts none) and the last write of the file.
// `lido` is false when the key of KVO.ini does not open it, a page of it
// does not read or it holds no tables of the program. `caminho` is the
// program's database or a copy the gate judged (see julgarArquivoDeFora),
// never a file from outside; such a copy is only read, as one nothing
// changes.
struct ConteudoBanco {
    bool lido = false;
    qint64 contribuintes = 0;
    qint64 declaracoes = 0;
    // One count per table of documents, always in the same order.
    QList<qint64> documentos;
    QDateTime alteracao;

    qint64 totalDocumentos() const;
};
ConteudoBanco conteudoBanco(const QString& caminho);
// Whether `a` holds fewer taxpayers, fewer declarations or fewer rows of
// any one table of documents than `b`: a copy of `a` in place of `b` would
// lose what only `b` holds (many received invoices do not make up for
// issued ones that are gone).
bool guardaMenosQue(const ConteudoBanco& a, const ConteudoBanco& b);

// How many of the rows the database `copia` holds, in any table of the
// program's (taxpayers, declarations, documents, registries, code tables),
// `banco` does not hold as `copia` does: a row deleted, or changed in any
// column, in `banco` since, or never typed there (an older backup restored
// in its place). A row is told by all its columns but the number the engine
// draws for it (a key of one INTEGER column), which the same document typed
// again gets anew; the rows are counted as many times as they are held, so
// a row `copia` holds twice and `banco` once counts once. Only the columns
// both files have are compared; a table `banco` lacks counts all its rows.
// Nothing when either file cannot be read with the key of KVO.ini. `copia`
// is only read, as conteudoBanco reads it. The rows are told by table, and
// in a table of a reference month (aaRef, mmRef) by month too, so that a
// box names which they are.
struct GrupoSoNaCopia {
    QString tabela;
    QString mes;  // "MM/AAAA"; empty in a table of no month
    qint64 quantos = 0;
};
struct RegistrosSoNaCopia {
    // By table (in the order of their names), and within a table by month
    // in the order of the calendar.
    QList<GrupoSoNaCopia> grupos;
    qint64 total() const;
};
std::optional<RegistrosSoNaCopia> registrosSoNaCopia(const QString& copia, const QString& banco);

// The name a copy of a damaged database takes beside `destino`, the n-th
// free one from 1: "KVO_DDMMAAAA-danificado.BAK", then
// "KVO_DDMMAAAA-danificado-2.BAK" ...
QString nomeCopiaDanificada(const QString& destino, int n);

// What the backup `copia` lacks of what the database `db` holds (open under
// the write lock, so nothing changes meanwhile), as the box says it: the
// first table, the engine's own included, of which the copy holds fewer or
// more rows, or rows whose values differ; empty when every table holds the
// same rows in both. A backup that
// lacks anything is discarded before it takes its name.
QString registrosQueACopiaNaoTem(Database& db, const QString& copia);

// BancoDanificado: the copy is whole and kept, but the database it copies
// is damaged, as conferirBancoParaCopia judges it (a page does not read, an
// index disagrees with its table, or the file no longer opens with the
// key): it may be all the user has, and the user is told.
// BancoDanificadoSemCopia: the database is damaged and its copy could not be
// written (`causa` says why); nothing was left in the folder.
enum class ResultadoCopiaSeguranca { Sucesso, BancoDanificado, BancoDanificadoSemCopia, Falhou };
// Copies the live database file to the target through a hidden work file
// beside it (see ArquivoPrivado), under the write lock when there is a
// database to lock, after reading every page of it; the program's
// connection stays open. A sound database replaces the target; a link at
// the target's name is replaced itself, never written through, so what it
// leads to (a user's file, the database in use) stays as it was. A damaged
// one never takes the target's name nor replaces any file: its copy goes to
// the first free name of nomeCopiaDanificada, and an earlier backup stays
// as it was. `gravada`, where given, receives the name written. On Falhou,
// `causa`, where given, receives the cause for the user (another program
// writing to the database, a full disk ...). Nothing is copied while another
// program writes to the database. `soIndices`, where given, receives whether
// a damaged database's only fault is in its indexes, which
// "Compactar/Reparar" repairs; `achado`, where given, what the check found
// in a damaged one (see conferirArquivoBanco; empty where it is not known).
// A database that holds what the program does not make (see
// julgarArquivoDeFora) is not copied (Falhou, `causa` naming it and what
// it holds): a backup carries only the program's own schema.
// A journal or log of the engine's beside the backup replaced is its own,
// never the new one's: it is kept aside (see guardarDiariosOrfaos) before
// the new backup takes the name, and `diarios`, where given, receives what
// was kept (on Falhou, what could not go back to its name).
ResultadoCopiaSeguranca salvarCopiaBanco(const QString& destino, QString* causa = nullptr,
                                         QString* gravada = nullptr, bool* soIndices = nullptr,
                                         QString* achado = nullptr, QList<DiarioGuardado>* diarios = nullptr);

// The backup goes through the gate (see julgarArquivoDeFora): the checker
// makes the copy beside the database, with any journal beside the backup
// rolled into it, and judges it whole in a process of its own; only that
// judged copy is opened here, and it is the copy put in place.
// ArquivoInvalido: the file opens with the key but holds no taxpayer table:
// no backup of this program. NaoAbreComAChave: the key of KVO.ini does not
// open it (no backup, one made with other settings, or one whose first page
// is damaged: the engine cannot tell them apart; a file the key opens only
// in the file format of another version of the encryption library, which
// this one cannot read, is told apart, and `causa` says so). CopiaDanificada: a
// backup that opens and that conferirArquivoBanco finds damaged beyond its
// indexes (a page that does not read, a row that breaks its table's rule),
// or that no rebuild of its indexes makes sound; `causa`, where given, then
// receives what the check found (see conferirArquivoBanco). A backup whose
// only fault is an index that disagrees with its table holds every row: its
// indexes are rebuilt in the copy the restore puts in place (see
// repararIndicesNaCopia), which `indicesReconstruidos`, where given, says.
// ConteudoEstranho: the backup holds what the program does not make (a
// trigger, a view, a virtual table, statistics, a table or index of
// another definition), or the engine stopped reading it (see
// julgarArquivoDeFora): `causa` receives the sentence that names the file
// and what it holds. NaoConferida: the backup could not be judged (no room
// for the copy beside the database, the checker missing, not executable or
// stopped): `causa` receives the sentence that says what failed and what
// to do; the backup was not opened.
enum class ResultadoRestauracao {
    Sucesso,
    ArquivoInvalido,
    NaoAbreComAChave,
    CopiaDanificada,
    ConteudoEstranho,
    NaoConferida,
    Falhou,
    EmUso,
    Desistida
};
// Replaces the live database with the backup, after checking that the key
// opens it, that it is a database of this program and that
// conferirArquivoBanco finds it sound. The live file is kept until the
// restored one opens, and put back if it does not: by a second name of the
// same file where the file system has them (no room for a copy of it is
// needed), else by a copy. A live file that is damaged (it does not open
// with the key, or that check finds it damaged) is never removed: it stays
// beside the database under a name that says so
// ("KVO_DDMMAAAA-danificado.MDB", see nomeBancoDanificado), which
// `guardado`, where given, receives; until a box names it, a mark says so
// (see marcarGuardado): the caller's box names it, then calls
// guardadoInformado, and a run killed in between leaves it to the next start. The work files are hidden ones of the
// program's own beside the database (see TrabalhoBanco); through a link at
// its name, beside the file the link names, which is the one replaced (found
// as the engine finds the file it opens, see DestinoLink), keeping its mode,
// group and owner. The backup is read once: the copy checked is the copy put
// in place. The write lock is held from before the live file is read until
// it is replaced; a live file that does not open as a database (damaged) has
// no lock to take and is replaced all the same. The program's connection is
// open afterwards when it was open before or the restore succeeded. On
// Falhou, `causa` (where given) receives the cause for the user, empty when
// none is known. Before the restored file takes the database's name, the
// engine's files at that name that belong to no open database (a journal
// left beside a database that was then deleted or moved, or beside a
// damaged file the engine does not open, or beside a file that would be
// damaged once the engine rolled them in: that file is kept as it is, they
// are not rolled into it) are kept aside (see DiarioOrfao), never rolled
// into the restored file; `diarios`, where given, receives what was kept (on
// Falhou, only those that could not be put back where they were). On Falhou
// `guardado` receives the file that could not be given back its place: the
// database replaced, kept under the name `causa` gives, or the restored
// file left at the name of a folder that had none.
// `nota`, where given, receives on Sucesso the sentences the success box
// adds of what the judgement of the backup found and did: indexes under the
// program's names rebuilt by the program's definition, a journal of the
// backup's own rolled into the restored copy, or a journal or log beside
// the backup that was not rolled in and stayed where it was (see
// agirSobreVeredito); empty when there is nothing to say.
// `confirmar`, where given, is asked once the backup's copy is judged sound
// and ready, before anything at the database's name is touched, with that
// copy (to be read, never changed): false ends the restore as Desistida,
// the copy discarded and nothing changed.
ResultadoRestauracao restaurarCopiaBanco(const QString& origem, QString* causa = nullptr,
                                         QString* guardado = nullptr, QList<DiarioGuardado>* diarios = nullptr,
                                         bool* indicesReconstruidos = nullptr, QString* nota = nullptr,
                                         const std::function<bool(const QString&)>& confirmar = {});

// The name a damaged database is kept under beside `banco` on `data`, the
// n-th from 1: "KVO_DDMMAAAA-danificado.MDB", "KVO_DDMMAAAA-danificado-2.MDB" ...
QString nomeBancoDanificado(const QString& banco, const QDate& data, int n);

// Test hook: runs while restore and compaction hold the write lock, right
// before their file takes the database's place. An empty function removes it.
void definirAntesDeSubstituir(std::function<void()> gancho);
// Test hook (the tools act as on a file system without second names through
// definirSemSegundoNome of the private writer): `gancho` runs when the copy
// of a damaged database a restore keeps is whole under its work name
// `trabalho`, right before it takes the name `nome`. An empty function
// removes it.
void definirAntesDeNomearGuardado(std::function<void(const QString& trabalho, const QString& nome)> gancho);

}  // namespace kvo
