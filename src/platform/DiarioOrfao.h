#pragma once
// The files the database engine keeps beside a database file while it
// writes into it: its journal ("<name>-journal"), or its log and the log's
// index ("<name>-wal", "<name>-shm"). The engine takes such a file at a
// database's name for the own of whatever file it then finds under that
// name, and rolls it into that file. One that belongs to no open database (a
// writer killed in the middle of a large transaction left it, and its
// database was then deleted or moved) is kept aside before another file
// takes the name, under a name that says what it is: never rolled into
// another file, never deleted.

#include "platform/DbError.h"
#include "platform/DonoDiario.h"
#include "platform/EsquemaBanco.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvo {

// "-journal", "-wal", "-shm": every file the engine may keep beside a
// database, named after it.
const QStringList& companheirosBanco();

// Whether any of them stands beside `banco` (whatever it is, a link to
// nothing included): the engine would take it for the file's own.
bool algumCompanheiroBanco(const QString& banco);

// A new empty work file beside `banco`, readable by its owner only, named
// with `palavra` in the program's work shape (see nomeTrabalho) and with no
// companion beside it that the engine would take for its own; empty, errno
// set, when none can be made.
QString criarTrabalhoAoLado(const QString& banco, const QString& palavra);

// One such file kept aside: the name it stood under and the name it took.
// Until a box has named it, a hidden mark beside it says so (`marca`,
// ".<the name it took>.KVO.<process id>.<n>.naoinformado"): a run killed
// between the two leaves the mark, and the next start names the file.
struct DiarioGuardado {
    QString original;
    QString guardado;
    QString marca = {};
};

// The name the file `companheiro` ("-journal", ...) of the database `banco`
// is kept under on `data`, beside the database, the n-th from 1:
// "KVO_DDMMAAAA-journal-orfao", "KVO_DDMMAAAA-journal-orfao-2" ... (with
// "wal" or "shm" for those): a name the engine never takes for a file of its
// own.
QString nomeDiarioOrfao(const QString& banco, const QString& companheiro, const QDate& data, int n);

// Keeps aside each of `companheiros` that stands at the name `banco`
// (whatever it is) under the first free name of nomeDiarioOrfao for today;
// no file is ever replaced. What was kept is appended to `guardados`. False
// when one of them could not be moved (errno holds why, `falhou` where given
// receives its name): those this call moved are put back under their names
// then, and any that could not go back (its name taken meanwhile) is
// appended to `guardados` all the same, for the failure's box to name (see
// textoDiariosNaoDevolvidos). A mark a run killed before its move left for
// the free name chosen (naming no file) goes first: it would name the file
// this call keeps there, which its own box names.
bool guardarDiariosOrfaos(const QString& banco, const QStringList& companheiros, QList<DiarioGuardado>& guardados,
                          QString* falhou = nullptr);

// Puts files kept aside back under the names they had, for an operation that
// failed before another file took the database's name; a name taken since
// is not replaced. True when every one is back; those that are not (a name
// taken since, a refusal of the disk) stay kept, and are appended to
// `naoDevolvidos` where given: the box of the failure names them (see
// comDiariosNaoDevolvidos), as the folder is no longer as it was.
bool devolverDiarios(const QList<DiarioGuardado>& guardados, QList<DiarioGuardado>* naoDevolvidos = nullptr);

// The text of a box that reports the operation, followed by a sentence
// that names each file kept aside and the name it took (the text alone when
// none was).
QString comDiariosGuardados(const QString& texto, const QList<DiarioGuardado>& guardados);

// The files kept aside have been named by a box: their marks go. With
// `aplicado`, a pair kept as it was (see guardarParComoEstava) whose journal
// the database that opened holds rolled in is marked so: a later backup
// holds what it holds (see removerParesGuardados).
void diariosInformados(const QList<DiarioGuardado>& guardados, bool aplicado = false);

// The mark of a file about to be kept under `nome` (a journal kept aside,
// a damaged database kept by a restore): ".<nome>.KVO.<process id>.<n>
// .naoinformado"; empty when it cannot be made (the file is kept all the
// same). Marks of ended runs for that name go first: no file stood there,
// so they named none.
QString marcarGuardado(const QString& nome);
// The file kept under `nome` has been named by a box: this process's
// marks for it go.
void guardadoInformado(const QString& nome);

// The files kept aside beside the database `banco` that no box has named: a
// run killed after it kept them and before its box left their marks (of a
// process that has ended): journals, and damaged databases a restore kept
// ("KVO_DDMMAAAA-danificado.MDB", whose `original` is `banco` itself). A
// mark whose file is gone goes at once, and so does, with its mark, a
// damaged database's name that is a second name of `banco` itself (the
// restore was killed before it replaced the file); the caller names the
// others (see textoGuardadosNaoInformados), then calls diariosInformados.
QList<DiarioGuardado> diariosNaoInformados(const QString& banco);

// The text of the box that names what diariosNaoInformados found.
QString textoGuardadosNaoInformados(const QList<DiarioGuardado>& guardados);

// The sentence of a failure's box for the files kept aside that could not
// be given their names back: each with the name it keeps, and that only
// the database it belongs to may have it back beside it. Empty when none.
QString textoDiariosNaoDevolvidos(const QList<DiarioGuardado>& naoDevolvidos);

// The sentence of a box that meets the user with the database `banco`
// missing (`semBanco`) or damaged, naming each of the engine's files that
// stands at its name: a missing database's one belongs only to the file it
// was written for, and "Restaurar Cópia de Segurança" keeps it aside; a
// damaged one's was not rolled into it (said only where the file was
// `examinado` with it, see examinarComDiario), and the restore keeps it
// aside with the damaged file. A log's index ("-shm") is named for what it
// is: it is rolled into no file. Empty when none stands there.
QString textoDiariosAoLado(const QString& banco, bool semBanco, bool examinado = true);

// Writes the names of the folder that holds `arquivo` to its disk (a
// rename or a removal there then survives a power loss); false when it
// cannot.
bool sincronizarPasta(const QString& arquivo);

// The name the database `banco` and a journal that may not be its own are
// kept under together, as they were, on `data`, beside the database, the
// n-th from 1: "KVO_DDMMAAAA-com-diario.MDB", "KVO_DDMMAAAA-com-diario-2.MDB"
// ... (the journal beside it with "-journal": opened, the engine would roll
// it in, as it would have into the database).
QString nomeParGuardado(const QString& banco, const QDate& data, int n);

// Removes the pairs kept as they were (see guardarParComoEstava) beside the
// database `banco` that were kept before `antesDe` (seconds since the
// epoch), told to the user and marked as rolled into the database that
// opened (see diariosInformados): a backup saved after them holds the
// database as the user worked on from there. Only this user's plain files
// of the pair's names go (the kept database, its companions, the mark); a
// pair not yet told, one whose journal the database does not hold (the
// start went to the restore), a link or a folder at such a name stays.
void removerParesGuardados(const QString& banco, qint64 antesDe);

// The word of the work copy of a database with a journal kept together with
// it (see guardarParComoEstava) while it is written, as of the copy the
// examination made in earlier versions of the program: the leftover of a
// run killed meanwhile is removed as the other work files are.
inline constexpr const char* kTrabalhoExaminando = "examinando";

// Keeps a copy of the database `banco` and of the journal beside it, as
// they are, together under the first free name of nomeParGuardado for
// today (the journal under that name with "-journal"), written whole to the
// disk under a work name first; the files at `banco` are not changed. What
// was kept is appended to `guardados` (the database first). False with
// errno when they cannot be kept; nothing is left then. With `vivo` (the
// database open in this process, a lock held on it) the copy is read from
// that descriptor: the file is not opened nor closed again here, which would
// let go every lock of this process on it.
bool guardarParComoEstava(const QString& banco, QList<DiarioGuardado>& guardados, QFile* vivo = nullptr);

// What the engine makes of the database `banco` once it rolls into it the
// journal (or log) that stands at its name, learnt through the gate (see
// julgarArquivoDeFora): the checker, in a process of its own, copies the pair
// beside the database under a reader's lock of the engine's, so no program
// writes into the file meanwhile, judges whose the journal is, rolls it into
// the copy as below and judges the copy whole; nothing of the pair is opened
// in this process. SemDiario: no journal or log stands there, or another program
// holds the file to write it (the journal is its own, live): the file may be
// opened as it is, as the engine would. Abre: the copy opened with `chave`
// (and, with `todasPaginas`, the check of conferirArquivoBanco found it
// sound, or found only an index that disagrees with its table, which the
// next judgement of the file repairs): the opening rolls the journal into
// the file. NaoAbre: the copy is damaged or the key does not open it,
// `falha` says how, as the opening of the file would. Danificado: the copy
// opened and that check found a page that does not read or a row that
// breaks its table's rule; `achado` is what the check found in the copy
// (see conferirArquivoBanco). NaoExaminado: no copy could be made or judged
// (a full disk, say): nothing tells what the journal would make of the file,
// so no one opens it before the user is told; `causa` is that sentence for a
// box, in lower case: which file was not applied to the database, and why.
//
// With `todasPaginas`, a journal is first judged the file's own or not from
// what it records of the file (see julgarDonoDiario), never from the state
// of the file; `dono` and `motivo` say the verdict. DoArquivo: examined as
// above. Alheio: the journal is kept aside (guardarDiariosOrfaos) before
// anything else, `guardados` names it, and what stands at the name is
// examined again (the file alone: SemDiario). Indeciso: the pair is examined
// in a second copy; a journal that would leave any fault, even an index a
// rebuild mends, is not rolled in (Danificado); where the opening would roll
// it in (Abre), the file and the journal as they were are first kept
// together (in `guardados`: the file under nomeParGuardado, then the journal
// under that name with "-journal", each with its original name), and where
// they cannot be kept, NaoExaminado. A caller that opens the file names
// what was kept (textoExameDiario) and calls diariosInformados. Without
// `todasPaginas` (a question of the key alone) the journal is not judged
// and nothing is kept.
// The file and the files beside it are otherwise never changed; the copies
// are removed.
enum class EstadoComDiario { SemDiario, Abre, NaoAbre, Danificado, NaoExaminado };
struct ExameComDiario {
    EstadoComDiario estado = EstadoComDiario::SemDiario;
    DbErrorItem falha = {};
    QString causa = {};
    QString achado = {};
    DonoDiario dono = DonoDiario::DoArquivo;
    QString motivo = {};
    QList<DiarioGuardado> guardados = {};
    // The log beside the file, not shown to be its own (see
    // julgarDonoRegistro): the evidence. It was not rolled in; it is among
    // `guardados` where the door keeps it aside, else in `deixados`.
    QString motivoRegistro = {};
    // What stayed where it was, beside a file of the user's that the door
    // only reads (a backup, the first start's source), not applied to the
    // copy: the names, for the box.
    QStringList deixados = {};
    // A journal shown to be the file's own was rolled into the copy.
    bool aplicouDiario = false;
};
ExameComDiario examinarComDiario(const QString& banco, const QByteArray& chave, bool todasPaginas = true);

// The sentence of a box that names what examinarComDiario or
// agirSobreVeredito kept (empty when nothing was): a journal or a log kept
// aside as not the file's, with the evidence; or the database and a
// journal kept together as they were, whether the journal was then
// `aplicado` to the database or not, and how to go back to the file as it
// was; or what stayed beside a file the door only reads, not applied.
QString textoExameDiario(const ExameComDiario& exame, bool aplicado);

// Where the file a door judged stands: the program's own database at the
// start, or while the program has it open (the backup and the
// compaction): what beside it is not shown to be its own is kept aside
// there, never deleted (a journal that begins with a zero byte, which the
// engine rolls into nothing, only at the start: while the program has the
// file open it may be its own connection's); or a file of the user's the
// door only reads (a backup to restore, the first start's source beside
// the program, the day's backup before its question): nothing beside it is
// moved, and the file and its journal stay together as they were.
enum class PortaArquivo { BancoNoInicio, BancoDoPrograma, ArquivoDeFora };

// The one turn of the gate's verdict (see julgarArquivoDeFora) on the
// journal and the log beside `arquivo` into what the door does and what its
// box says, called by every door once the verdict is in: the start, the
// start's restore and the restore window, the first start's copy, the
// day's backup and the compaction. At the program's own database, a journal
// shown to be another file's, and a log not shown to be its own, are kept
// aside (guardarDiariosOrfaos), and the file with a journal nothing shows
// to be its own is kept together with it as they were (guardarParComoEstava)
// where the verdict `j` accepted the copy the journal was rolled into. At a
// file the door only reads, nothing is moved: what was left out of the copy
// is named as left where it was (`deixados`), and a journal rolled into the
// copy (`aplicouDiario`), its owner shown or not (`dono`), is named by the
// box as applied, the file and it left together as they were (see
// textoVereditoDeFora). NaoExaminado (`causa`) where what had to be kept
// could not be; every other answer is SemDiario, the door going on as the
// verdict says.
// `vivo`: the program's database open on a descriptor that holds its lock,
// which a pair kept as it was is read from (see guardarParComoEstava).
ExameComDiario agirSobreVeredito(const QString& arquivo, const JulgamentoArquivo& j, PortaArquivo porta,
                                 QFile* vivo = nullptr);

// The sentences of the box of a door that only read `arquivo` (see
// PortaArquivo::ArquivoDeFora): a journal of its own applied to the copy, or
// one applied though nothing confirms it is its own (and how to go without
// it), and what was left where it was, not applied. Empty when there is
// nothing to say.
QString textoVereditoDeFora(const ExameComDiario& acao, const QString& arquivo);

// The clause of a judgement of the database `banco` that could not be made
// for `causa` (a tool's failure, as it names it): each journal or log
// beside it named as not applied, as examinarComDiario names it.
QString textoDiariosNaoExaminados(const QString& banco, const QString& causa);

}  // namespace kvo
