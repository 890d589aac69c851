#pragma once
// A lock of the program's own: a file of a name no user would choose, given
// by the caller, that one run at a time holds locked while it works, with
// the caller's mark and the run's process id in it. Only the run that holds it
// goes on; another finds it locked.
//
// A file at that name that no run holds and that carries the mark, part of
// it or nothing at all is what a killed run left (one killed between making
// the file and writing it leaves it empty), and so is one of zeros no longer
// than what a run writes (a power loss can leave the length without the
// bytes): it is taken over. A file the
// program did not write (other bytes, a link, a folder) is never taken nor
// removed. The file held is removed when the lock goes, unless another file
// stands at its name by then.
//
// On a file system that keeps no locks (a network share that refuses them)
// the file is still made and marked and the run goes on, unlocked: there a
// lock guards nothing, and refusing every run would leave the user no way to
// work in that folder at all. A file that cannot be made or opened (a
// read-only disk, a folder the user may not write) is a failure, with the
// system's number.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/types.h>

namespace kvo {

class TravaPrograma {
public:
    enum class Estado {
        Tomada,     // this run holds it
        SemTravas,  // made and marked; the file system keeps no locks
        EmUso,      // another run holds it
        Alheia,     // a file the program did not write stands at the name
        Falhou,     // the file could not be made or opened: erro() says why
    };

    // `marca`: the text the file begins with, the program's name first.
    TravaPrograma(const QString& caminho, QByteArrayView marca);
    ~TravaPrograma();
    TravaPrograma(const TravaPrograma&) = delete;
    TravaPrograma& operator=(const TravaPrograma&) = delete;

    Estado estado() const { return m_estado; }
    // Whether the run may go on: the lock is held, or no lock can be.
    bool tomada() const { return m_estado == Estado::Tomada || m_estado == Estado::SemTravas; }
    // The system's number of the failure (Falhou).
    int erro() const { return m_erro; }
    QString caminho() const { return m_caminho; }

private:
    bool doPrograma(int fd) const;

    QString m_caminho;
    QByteArray m_marca;
    Estado m_estado = Estado::Falhou;
    int m_erro = 0;
    int m_fd = -1;
    dev_t m_dispositivo = 0;
    ino_t m_inode = 0;
};

// Test hook: every lock is refused as a file system that keeps none refuses
// it (ENOLCK).
void definirSemTravas(bool semTravas);

}  // namespace kvo

namespace kvo {

// The lock that says a database is open in a run of the program: a file of
// the program's beside it (".<name>.KVO.aberto") that every run holding the
// database open keeps locked shared for as long as it runs. Whatever must
// replace the file (a start that mends it, a restore, a compaction) takes
// it exclusive first: while another run holds it, that run has the file
// open, and the file stays as it is. The locks are of the open file (not of
// the process): two holders in one process exclude each other as two runs
// do, and a lock changes between shared and exclusive in one step.
//
// The file holds the mark and the device and number of the database file
// the run opened. A run that ends lets it go and removes it when no other
// run holds it; one that did not end (killed, a power loss) leaves it with
// its mark: the next start finds it so, and knows that a journal beside that
// very file is what that run's engine left (see deixadaPor).
//
// Where the file system keeps no locks, or a file the program did not write
// stands at its name, nothing is held and nothing is told: exclusiva()
// answers true, as a single run would.
class TravaBancoAberto {
public:
    // The lock file's name beside the database file `banco`.
    static QString nomePara(const QString& banco);

    // `criar`: the file is made where there is none (a run's lock); else a
    // missing file is one no run holds (what a tool takes for a moment).
    explicit TravaBancoAberto(const QString& banco, bool criar = true);
    ~TravaBancoAberto();
    TravaBancoAberto(const TravaBancoAberto&) = delete;
    TravaBancoAberto& operator=(const TravaBancoAberto&) = delete;

    // Takes it exclusive at once (from nothing or from shared): false when
    // another run holds it; what this one held stays held.
    bool exclusiva();
    // Holds it shared (from exclusive, in one step); waits up to `esperaMs`
    // for a run that holds it exclusive (a start at work on the file).
    bool compartilhada(int esperaMs);
    // Whether the file was there, marked by a run, when this one took it
    // exclusive first, and names the database file of device `dispositivo`
    // and number `inode`: that run never ended.
    bool deixadaPor(dev_t dispositivo, ino_t inode) const;
    // Writes the database file this run has open into it (forced to the
    // disk): from then on the file is this run's.
    void marcar(dev_t dispositivo, ino_t inode);
    // Before a copy with the journal (or WAL) beside the file rolled in
    // takes the file's name: the file (`inode`, 0 where its journal is not
    // shown to be a run's of the program), the copy (`inodeCopia`) and
    // those companions (`aplicados`). A start killed after the rename and
    // before the companions went leaves them named as rolled in already.
    void marcarSubstituicao(dev_t dispositivo, ino_t inode, ino_t inodeCopia, const QList<ino_t>& aplicados);
    // Whether the lock a run that never ended left names the file of
    // `inodeBanco` as a copy that took the name with the companion of
    // `inodeCompanheiro` rolled in already: rolled in again it would write
    // the file's pages as they were before the copy was made.
    bool jaAplicado(dev_t dispositivo, ino_t inodeBanco, ino_t inodeCompanheiro) const;
    QString caminho() const { return m_caminho; }
    bool emExclusiva() const { return m_fd >= 0 && m_exclusiva; }

private:
    bool travar(short tipo);

    QString m_caminho;
    int m_fd = -1;
    bool m_exclusiva = false;
    bool m_existia = false;
    bool m_marcado = false;
    bool m_vistaExclusiva = false;
    bool m_deixada = false;
    dev_t m_dispositivoDeixado = 0;
    ino_t m_inodeDeixado = 0;
    ino_t m_inodeCopiaDeixada = 0;
    QList<ino_t> m_aplicadosDeixados;
    bool m_nossa = false;  // marked by this run, or made by it
};

}  // namespace kvo
