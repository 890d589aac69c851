#pragma once
// Whose journal a rollback journal found beside a database file is, judged
// from what the journal itself records of the file it was written for, never
// from the state of the file: its header (the mark the engine writes, the
// page count the file had when the transaction began, the sector and page
// sizes), the images of the pages as they were before the transaction, and,
// among them, page 1 with the file's change counter.
//
// The engine writes a page's image into the journal before the page changes
// in the file, and every commit writes page 1 with a new change counter. On
// an encrypted file that counter is taken from the encrypted bytes page 1
// had, so each written version of page 1 bears a counter of its own. For
// the file's own journal, each image is either the page the file still
// holds or the page as it was before the interrupted transaction wrote it;
// the file's page 1 is the journal's image of it (nothing committed since
// the transaction began) or a later version. A copy of the same database (a
// backup put back, a copy moved in) bears the same key and salt but another
// history, which its page 1 or its page count may give away.
//
// The database is encrypted: the journal's header is plain, each page image
// is encrypted as the file's pages are (with a fresh initialisation vector,
// so its bytes never equal the file's), and page 1's first bytes are the
// database's salt. The images are compared as the key opens them.
//
// The files are only read: nothing is written, nothing rolled in.

#include <QByteArray>
#include <QString>

#include <optional>

namespace kvo {

// DoArquivo: the journal is shown to be the file's own (page 1 of the file
// is the very version the journal holds: nothing was committed to the file
// after the transaction began, so what differs is what that transaction
// wrote), or rolling it in would leave every page of the file as it is
// (each of its images is the page the file holds): the engine may roll it
// in.
// Alheio: shown not to be the file's (not a journal at all, pages of another
// size, images another database wrote, a page 1 or a page count the file's
// own journal cannot leave, a page count its own image of page 1
// contradicts, a journal never synced whose images the file does not
// hold): it is not rolled in.
// Indeciso: the evidence cannot tell (page 1 of the file is a later version
// than the journal's, which the interrupted transaction or transactions
// committed on another copy may have written; no image of page 1 and
// nothing against it; a journal cut short or damaged; page 1 of the file
// unreadable; a file that could not be read): neither is rolled in before
// the file and its journal, as they are, are kept together.
enum class DonoDiario { DoArquivo, Alheio, Indeciso };

// The verdict and, in `motivo`, a short phrase of the evidence (Portuguese,
// lower case, for a box).
struct VereditoDiario {
    DonoDiario dono;
    QString motivo;
};

// Judges the journal at `diario` against the database file at `banco`,
// which `chave` opens (as given to the engine: a passphrase, or a raw key
// "x'...'").
VereditoDiario julgarDonoDiario(const QString& banco, const QString& diario, const QByteArray& chave);

// Judges the engine's log at `registro` ("-wal") against the database file
// at `banco` as a journal is judged, from the log's own evidence against
// the file: its header (mark, version, page size, the salts and sums of
// its frames, which tell the commits the engine would take), the file's
// header (the engine keeps such a log only for a file whose header says it
// is in that mode: the program's own files, which it keeps in the rollback
// journal, never have one of their own) and the images its commits hold
// (written with the file's key and salt). DoArquivo where all of these
// hold; Alheio where one does not (no log the engine reads, no commit to
// take, pages of another size or of another key and salt, a file not in
// that mode); Indeciso where the files cannot be read. A log that is not
// DoArquivo is never rolled in. A copy of the same database that was itself
// put in that mode has the same key and salt: its log is told from the
// file's own only by the file's mode.
VereditoDiario julgarDonoRegistro(const QString& banco, const QString& registro, const QByteArray& chave);

// Whether every page of the database file at `banco` reads with `chave`
// (each page's check holds, as the key opens it): true where a fault the
// engine finds is in how the pages point at one another, not in a page
// that cannot be read; false where one does not read; nothing where page 1
// does not open or the file cannot be read.
std::optional<bool> todasPaginasAbrem(const QString& banco, const QByteArray& chave);

}  // namespace kvo
