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
// at once; through a link at the database's name, the file the link names is
// the one compacted and replaced. The connection is open again afterwards
// whatever happened (DbError only when it cannot be reopened).
ResultadoCompactacao compactarBanco();

// Copies the live database file to the target (replacing it) through a
// hidden work file beside it (see ArquivoPrivado). The connection is closed
// for the copy and open again afterwards. True when the copy is whole; else
// `causa`, where given, receives the cause for the user (another program
// writing to the database, a full disk ...). Nothing is copied while another
// program writes to the database.
bool salvarCopiaBanco(const QString& destino, QString* causa = nullptr);

enum class ResultadoRestauracao { Sucesso, ArquivoInvalido, Falhou, EmUso };
// Replaces the live database with the backup, after checking that the key
// opens it and that it is a database of this program. The live file is kept
// until the restored one opens, and put back if it does not. The work files
// are hidden ones of the program's own beside the database (see TrabalhoBanco);
// through a link at its name, beside the file the link names, which is the
// one replaced (found as the engine finds the file it opens, see
// DestinoLink). The backup is read once: the copy checked is the copy put
// in place.
ResultadoRestauracao restaurarCopiaBanco(const QString& origem);

}  // namespace kvo
