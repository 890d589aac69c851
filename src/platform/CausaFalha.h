#pragma once
// What the user is told when the engine or the file system refuses work: the
// common causes as Portuguese sentences that say what to do; the engine's or
// the toolkit's own (English) text is shown only for a cause not known.
// Every box that shows an engine or file failure takes its text from here.

#include "platform/DbError.h"

#include <QString>

namespace kvo {

enum class CausaFalha {
    Desconhecida,
    DiscoCheio,
    ErroDisco,
    SemMemoria,
    SemPermissaoPasta,
    // The disk itself takes no write (mounted read-only, a write-protected
    // card): no permission makes it writable.
    DiscoSomenteLeitura,
    PastaInexistente,
    ArquivoProtegido,
    PastaComONome,
    ArquivoEmUso,
    BancoEmUso,
    BancoSomenteLeitura,
    BancoDanificado,
    // The file this connection had open was replaced by another (a restore
    // or a compaction made elsewhere): its writes would be lost.
    BancoSubstituido,
    // The engine refused a new row because the counter that draws its
    // table's keys stands at the largest key, or the table holds a row with
    // that key (see DbErrorItem): no disk is full.
    ContadorNoMaximo,
};

// The cause of an engine failure (a counter at its largest key first, see
// DbErrorItem), read from its result code where the
// engine gave one, else from its number, else from the engine's own
// sentence of a cause (a failure the engine passed on under a plain code).
CausaFalha causaFalhaBanco(const DbErrorItem& erro);
// The same for a failure on the database file at `caminho`: a database that
// takes no write on a disk that takes none is the disk's cause, not a
// missing permission.
CausaFalha causaFalhaBancoEm(const DbErrorItem& erro, const QString& caminho);

// The cause of a failed write of the file at `caminho`: `erroSistema` is the
// system's error number (errno) right after the failed call, 0 when none.
// Without a telling number the place decides: a folder that is none, on a
// read-only disk or that cannot be written, an existing file that cannot be
// replaced, a disk with no byte left.
CausaFalha causaFalhaArquivo(int erroSistema, const QString& caminho);

// Whether the existing file at `caminho` is one its owner protected against
// writing: one this user may not write, or one with no write permission for
// anyone, which a user who may write anything (root) leaves alone as well.
bool arquivoProtegido(const QString& caminho);

// The sentence of a cause, beginning in lower case so that it reads inside
// a box's own sentence ("disco cheio: libere espaço no disco e tente
// novamente"); empty for Desconhecida.
QString textoCausa(CausaFalha causa);

// The sentence of the cause alone; the original text when the cause is not
// known.
QString textoFalha(CausaFalha causa, const QString& original);
// The sentence of an engine failure; a counter at its largest key names its
// table, and says that the compaction sets it back, except where the table
// holds a row with that key, which nothing the program does removes.
QString textoFalhaBanco(const DbErrorItem& erro);
QString textoFalhaBancoEm(const DbErrorItem& erro, const QString& caminho);
QString textoFalhaArquivo(int erroSistema, const QString& caminho, const QString& original);

}  // namespace kvo
