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
