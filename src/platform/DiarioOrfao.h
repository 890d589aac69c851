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

#include <QDate>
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

// One such file kept aside: the name it stood under and the name it took.
struct DiarioGuardado {
    QString original;
    QString guardado;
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
// receives its name): those this call moved are back under their names then.
bool guardarDiariosOrfaos(const QString& banco, const QStringList& companheiros, QList<DiarioGuardado>& guardados,
                          QString* falhou = nullptr);

// Puts files kept aside back under the names they had, for an operation that
// failed before another file took the database's name; a name taken since
// is not replaced (the file then stays kept).
void devolverDiarios(const QList<DiarioGuardado>& guardados);

// The text of a box that reports the operation, followed by a sentence
// that names each file kept aside and the name it took (the text alone when
// none was).
QString comDiariosGuardados(const QString& texto, const QList<DiarioGuardado>& guardados);

}  // namespace kvo
