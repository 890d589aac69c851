#pragma once
// Work on the database file as a whole: opening and closing the program's
// connection, compaction, and the byte copies of backup and restore.

#include <QDate>
#include <QString>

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
// at once, with the mode, group and owner of the file it replaces; through a
// link at the database's name, the file the link names is the one compacted
// and replaced. The write lock is held from before the file is read until it
// is replaced. The connection is open again afterwards whatever happened
// (DbError only when it cannot be reopened). On Falhou, `causa` (where
// given) receives the cause for the user (a full disk, a damaged
// database ...), empty when none is known; the database was not changed.
ResultadoCompactacao compactarBanco(QString* causa = nullptr);

// BancoDanificado: the copy is whole and kept, but the database it copies
// is damaged (a page does not read, or the file no longer opens with the
// key): it may be all the user has, and the user is told.
enum class ResultadoCopiaSeguranca { Sucesso, BancoDanificado, Falhou };
// Copies the live database file to the target (replacing it) through a
// hidden work file beside it (see ArquivoPrivado), under the write lock when
// there is a database to lock; the program's connection stays open. On
// Falhou, `causa`, where given, receives the cause for the user (another
// program writing to the database, a full disk ...). Nothing is copied while
// another program writes to the database.
ResultadoCopiaSeguranca salvarCopiaBanco(const QString& destino, QString* causa = nullptr);

// ArquivoInvalido: the file opens with the key but holds no taxpayer table:
// no backup of this program. NaoAbreComAChave: the key of KVO.ini does not
// open it (no backup, one made with other settings, or one whose first page
// is damaged: the engine cannot tell them apart). CopiaDanificada: a backup
// that opens, with a page that does not read.
enum class ResultadoRestauracao { Sucesso, ArquivoInvalido, NaoAbreComAChave, CopiaDanificada, Falhou, EmUso };
// Replaces the live database with the backup, after checking that the key
// opens it, that it is a database of this program and that every page
// reads. The live file is kept until the restored one opens, and put back if
// it does not. The work files are hidden ones of the program's own beside
// the database (see TrabalhoBanco); through a link at its name, beside the
// file the link names, which is the one replaced (found as the engine finds
// the file it opens, see DestinoLink), keeping its mode, group and owner.
// The backup is read once: the copy checked is the copy put in place. The
// write lock is held from before the live file is read until it is
// replaced; a live file that does not open as a database (damaged) has no
// lock to take and is replaced all the same. On Falhou, `causa` (where
// given) receives the cause for the user, empty when none is known.
ResultadoRestauracao restaurarCopiaBanco(const QString& origem, QString* causa = nullptr);

}  // namespace kvo
