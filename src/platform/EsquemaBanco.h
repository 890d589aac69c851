#pragma once
// What a database file holds besides its rows: the entries of its schema
// (tables, indexes, and whatever else the engine keeps there), and the
// judgement of a file from outside against the schemas the program itself
// makes. A file the program did not just write may carry a trigger, a view,
// a virtual table or statistics the engine acts on when it reads the file:
// the program makes none of them, and takes no file that holds one.

#include "platform/Database.h"

#include <QList>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvo {

// One entry of the file's schema as the engine keeps it: its kind ("table",
// "index", "trigger", "view"), its name, the table it belongs to and its
// definition (none for the index the engine makes for a key).
struct EntradaEsquema {
    QString tipo;
    QString nome;
    QString tabela;
    std::optional<QString> sql;
};

// The entries of the main schema of `db`, in the engine's order.
QList<EntradaEsquema> entradasEsquema(Database& db);

// One line that tells an entry by its kind, name, table and definition.
QString linhaEntrada(const EntradaEsquema& e);

// One schema a file passes through: the linhaEntrada of each of its
// entries, and the upgrade steps the file records as done (the rows of its
// table AtualizaDados; none without that table).
struct EsquemaNotado {
    QSet<QString> entradas;
    QSet<int> passos;
};
EsquemaNotado notarEsquema(Database& db);

// The schemas the program makes, over every history of a user's file, as
// the lines of a list: `esquemas` holds, in order, each schema a file
// passes through (the base schema, each upgrade step, each of these with the
// indexes a start of this version or of an earlier one adds to it). A line
// tells an entry and where it stands. A table or a key's index (the
// engine's, without a definition) carries the steps that give it that
// definition and those that change it afterwards, for a file's tables are
// judged together with the steps it records: the upgrade runs only the
// steps not recorded, so a table whose next change is recorded as done
// would never get it. An index a start makes carries "*": it is judged
// alone, and the start rebuilds it from its table.
QSet<QString> linhasEsquemasPermitidos(const QList<EsquemaNotado>& esquemas);
// The list, written by the build beside the program and read by the
// checker. nullopt when the file cannot be read.
bool gravarEsquemasPermitidos(const QString& arquivo, const QSet<QString>& linhas);
std::optional<QSet<QString>> lerEsquemasPermitidos(const QString& arquivo);

// What `db` holds that the program does not make, as phrases for a box
// ("o gatilho (trigger) \"x\" da tabela NotaFiscalEmitida", "a visão (view)
// \"Feriado\", no lugar da tabela do programa de mesmo nome" ...); empty
// when its schema is one of `permitidas` (the lines of the list). Its tables
// and keys' indexes are judged as a whole, against the upgrade steps it
// records: each holds the definition those steps give it (a later one that
// the upgrade still brings, or an earlier one whose next change is recorded
// as done, is not), and none those steps make is missing; a file that mixes
// the tables of two steps, which no upgrade brings forward, is named as
// such. Its other indexes are judged
// one by one: one a start makes, of this version or an earlier one; or one
// under the name a start gives it, on its table, with another list of
// columns, which the start and the compaction rebuild from the table by the
// program's definition (see refazerIndices). An index that computes an
// expression or has a condition (WHERE) is refused even under a name of the
// program: the engine would run its definition at every check and write of
// the table before the program could drop it.
// `aRefazer`, where given, receives the indexes of that last kind, which a
// door rebuilds.
QStringList conteudoEstranho(Database& db, const QSet<QString>& permitidas,
                             QList<EntradaEsquema>* aRefazer = nullptr);

// The gate every database file the program did not just write goes
// through (a backup to restore, the day's backup before its question, the
// file found at the database's name, the first start's copy of a database
// kept beside the program), with any journal or log beside it. The checker
// beside the program (kvo_portao_banco) runs in a process of its own: a
// file the engine cannot read without ending the process ends only that
// one. It copies the file, with its journal, into `copia`, a work file the
// caller made beside the place the file is for (the same disk: the copy can
// take a name there by a rename, and a full or unusable temporary folder
// plays no part), rolls the journal into that copy there, and judges the
// copy whole: its schema against the schemas the program makes, and the
// engine's check of every page and index (see conferirArquivoBanco). The
// program then opens that judged copy, and only that copy: never the file
// from outside, alone or with its journal.
//
// Proprio: every entry is one the program makes and the check finds
// nothing. IndicesDanificados: the same, but an index disagrees with its
// table (`achado`): every row is there, and the caller rebuilds the indexes
// in the copy (see repararIndicesNaCopia). On these two the copy stands at
// `copia`, synced, and `comDiario` says whether a journal or log was rolled
// into it. Danificado: a page does not read or a row breaks its table's
// rule (`achado`); with `comDiario`, found once the journal was rolled in.
// NaoAbre: the key does
// not open it (or its first page is damaged; `outroFormato`: the key opens
// it, but only in the format a library of version 4 writes by default,
// which this library does not read). Estranho: `conteudo` names
// what it holds that the program does not make. Interrompido: the engine
// ended the checker with a fault while it read the file. EmUso: another
// program holds the file to write it (after the engine's wait for it).
// NaoJulgado: the judgement could not be made (no room for the copy, the
// checker killed, stopped by the system, past its time, ending with a code
// it does not define, unable to start): `detalhe` says what failed and what
// to do. SemConferidor: the checker or its list of schemas is missing, or
// the checker cannot be executed: `detalhe` says to install the program
// again. A judgement not made is never a pass: only Proprio and
// IndicesDanificados leave a copy to open. A journal beside the file is
// rolled into the copy only where julgarDonoDiario shows it to be the file's
// own: one shown to be another file's stays out of the copy (the file alone
// is judged, `motivoDiario` says why); one nothing shows to be the file's or
// not (`diarioIndeciso`) is rolled into the copy, which is refused as
// Danificado where it would leave any fault, even one a rebuild mends: the
// caller keeps the file and the journal as they were together before it
// uses the copy (see guardarParComoEstava). A log ("-wal") is rolled into
// the copy only where julgarDonoRegistro shows it to be the file's own; any
// other stays out of it (`motivoRegistro`). What a door does with all this
// is one function's (see agirSobreVeredito).
enum class EstadoJulgamento {
    Proprio,
    IndicesDanificados,
    Danificado,
    NaoAbre,
    Estranho,
    Interrompido,
    EmUso,
    NaoJulgado,
    SemConferidor
};
struct JulgamentoArquivo {
    EstadoJulgamento estado = EstadoJulgamento::SemConferidor;
    QStringList conteudo;
    QString detalhe;
    QString achado;
    bool comDiario = false;
    bool outroFormato = false;
    // A journal beside the file shown to be another file's (see
    // julgarDonoDiario; it was not rolled into the copy, and the caller
    // keeps it apart), or whose owner nothing tells (`diarioIndeciso`): the
    // evidence, as a phrase. Empty where there is no such journal.
    QString motivoDiario;
    bool diarioIndeciso = false;
    // The journal shown to be another file's began, as the gate copied it,
    // with a zero byte: none the engine rolls in (a writer may have been
    // making it).
    bool diarioZerado = false;
    // The engine's log beside the file ("-wal"), when it was not shown to
    // be the file's own (see julgarDonoRegistro): it was not rolled into
    // the copy, and the caller keeps it, with its index, beside the file,
    // named; the evidence, as a phrase. Empty where there is no such log,
    // or where it was the file's and was rolled in.
    QString motivoRegistro;
    // Indexes under a name the start gives with a definition of their
    // table's columns the program never gave them (any collation): dropped
    // from the copy before its check, for the caller to build again by the
    // program's definition (see refazerIndices), as phrases for its box.
    QStringList indicesRefeitos;
    // NaoJulgado because the copy could not be made: the cause alone, as a
    // tool's failure names it ("disco cheio: ...").
    QString causaCopia;
    bool diarioAlheio() const { return !diarioIndeciso && !motivoDiario.isEmpty(); }
    // Whether the copy stands judged, to be opened.
    bool aceito() const {
        return estado == EstadoJulgamento::Proprio || estado == EstadoJulgamento::IndicesDanificados;
    }
    // Whether the file was judged at all (the checker answered about the file).
    bool julgado() const {
        return estado != EstadoJulgamento::NaoJulgado && estado != EstadoJulgamento::SemConferidor &&
               estado != EstadoJulgamento::EmUso;
    }
};

// Who holds the reader's lock on `origem` and copies it: the checker
// itself (it waits for a writer as long as the engine would, then answers
// EmUso), or the caller, which took it with travarComoEscritor on a
// descriptor of the very file at the name, keeps it until it is done with
// the file, and made the copy from that descriptor (see copiarParaPortao):
// the checker reads only the copy then.
enum class TravaOrigem { DoConferidor, DoChamador };

// The word of the gate's work copies ("....KVO.<pid>.<n>.conferindo"): the
// leftover of a run killed while the checker worked is removed as the other
// work files are (see SobrasTrabalho).
inline constexpr const char* kTrabalhoConferindo = "conferindo";

// Creates beside `local` an empty work file of this process for the gate,
// readable by its owner only, whose name no companion of the engine's
// stands beside. Empty when it cannot (errno holds why).
QString criarCopiaPortao(const QString& local);

// The copy of the file open as `entrada` (read from its first byte, the
// descriptor left open, so a lock on it holds) into `copia`, made by
// criarCopiaPortao, with the journal or log beside `arquivo` (the file's
// name) beside the copy, each forced to the disk. False when a copy cannot
// be made: the judgement (NaoJulgado) says why and where.
bool copiarParaPortao(QFile& entrada, const QString& arquivo, const QString& copia, JulgamentoArquivo& falha);

// Removes a copy of the gate with the engine's files beside it.
void descartarCopiaPortao(const QString& copia);

// Judges `origem` with `chave` through the gate into `copia` (see above).
// On anything but aceito() the copy and its companions are removed.
// `diarioDoPrograma`: the program's own evidence (see TravaBancoAberto)
// shows a journal beside the file to be what a run of the program that did
// not end left: one whose bytes do not tell whose it is is the file's own.
JulgamentoArquivo julgarArquivoDeFora(const QString& origem, const QByteArray& chave, const QString& copia,
                                      TravaOrigem trava = TravaOrigem::DoConferidor, bool diarioDoPrograma = false);
// The same into a copy beside `origem`, removed afterwards: for a question
// that only needs the verdict.
JulgamentoArquivo julgarArquivoDeFora(const QString& origem, const QByteArray& chave);
// The schema of the program's own database, open in this process, judged
// again before a tool copies it (the backup, the compaction): read in the
// checker as one nothing changes, with no copy; with a journal or log beside
// it, through the gate as above.
JulgamentoArquivo julgarEsquemaDoBanco(const QString& caminho, const QByteArray& chave);

// The engine's lock a writer takes on a database file (a reader's lock with
// the reserved byte), taken on `fd` without the engine: while it is held,
// readers read and no program begins to write (on a descriptor open for
// reading only, a reader's lock: no program writes such a file). Waits for
// a program that writes as long as the engine's busy time; false when it
// still writes.
bool travarComoEscritor(int fd);

// The sentence of every refusal: the file named, and what it holds, what
// stopped the engine, or what stopped the judgement and what to do. Never
// says a file was changed outside the program where it was not judged.
QString textoArquivoEstranho(const QString& caminho, const JulgamentoArquivo& j);

// The checker program the judgement runs (by default kvo_portao_banco in
// the program's folder), and the list of schemas it is given (by default
// modelo/KVO-esquemas.lst beside the checker). Tests; an empty name puts
// the default back.
void definirConferidorArquivo(const QString& programa);
QString conferidorArquivo();
void definirListaEsquemas(const QString& arquivo);
QString listaEsquemas();

// The checker's own work (the checker's main calls it); writes its findings
// to standard output, one a line, and answers the exit code the judgement
// reads. `copia` empty: only the schema of `origem` is read, opened as one
// nothing changes (a file with no journal beside it).
int executarConferenciaArquivo(const QString& origem, const QByteArray& chave, const QString& permitidas,
                               const QString& copia, TravaOrigem trava, bool diarioDoPrograma = false);

}  // namespace kvo
