#include "platform/TravaPrograma.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

bool& semTravasForcado() {
    static bool forcado = false;
    return forcado;
}

// 0 when this open file is locked now; -1 with errno otherwise (EWOULDBLOCK:
// another holds it).
int travar(int fd) {
    if (semTravasForcado()) {
        errno = ENOLCK;
        return -1;
    }
    int r = 0;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

// Whether the open file is one the program wrote or began to write: a plain
// file that holds the mark and the id after it, part of the mark, or
// nothing.
bool TravaPrograma::doPrograma(int fd) const {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 64) return false;
    char inicio[64] = {};
    const ssize_t lidos = ::pread(fd, inicio, sizeof inicio, 0);
    if (lidos < 0) return false;
    const QByteArrayView lido(inicio, lidos);
    if (lido.startsWith(m_marca) || QByteArrayView(m_marca).startsWith(lido)) return true;
    // A power loss after a run wrote the file may leave its length with
    // zeros for its bytes: no longer than the mark, a process id and the
    // line end a run writes.
    constexpr qsizetype kDigitosId = 10;
    return lidos <= m_marca.size() + kDigitosId + 1 &&
           std::all_of(lido.begin(), lido.end(), [](char c) { return c == '\0'; });
}

void definirSemTravas(bool semTravas) { semTravasForcado() = semTravas; }

TravaPrograma::TravaPrograma(const QString& caminho, QByteArrayView marca)
    : m_caminho(caminho), m_marca(marca.toByteArray()) {
    const QByteArray nome = QFile::encodeName(m_caminho);
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const bool nova = fd >= 0;
        if (!nova) {
            if (errno != EEXIST) {
                m_erro = errno;
                return;
            }
            fd = ::open(nome.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT) continue;  // let go meanwhile
                // A link or a folder at the name is not the program's.
                if (errno == ELOOP || errno == EISDIR || errno == ENXIO) {
                    m_estado = Estado::Alheia;
                    return;
                }
                m_erro = errno;
                return;
            }
        }
        // Locked: another run holds it (one that has just made it may not
        // have written it yet, and this run may have taken over the file it
        // made meanwhile). A file system without locks cannot tell.
        const bool travada = travar(fd) == 0;
        const bool semTravas = !travada && errno != EWOULDBLOCK;
        if (!nova && !doPrograma(fd)) {
            ::close(fd);
            m_estado = Estado::Alheia;
            return;
        }
        if (!travada && !semTravas) {
            ::close(fd);
            m_estado = Estado::EmUso;
            return;
        }
        // The file locked is still the one of the name (the run that held
        // it may have removed it meanwhile).
        struct stat aberto {}, naPasta {};
        if (::fstat(fd, &aberto) != 0 || ::lstat(nome.constData(), &naPasta) != 0 || aberto.st_dev != naPasta.st_dev ||
            aberto.st_ino != naPasta.st_ino) {
            ::close(fd);
            continue;
        }
        // Unwritten (a full disk), it locks all the same, and a later run
        // takes it over as the program's.
        const QByteArray texto = m_marca + QByteArray::number(::getpid()) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t escritos = ::pwrite(fd, texto.constData(), static_cast<size_t>(texto.size()), 0);
            Q_UNUSED(escritos);
        }
        m_fd = fd;
        m_dispositivo = aberto.st_dev;
        m_inode = aberto.st_ino;
        m_estado = travada ? Estado::Tomada : Estado::SemTravas;
        return;
    }
    m_erro = EEXIST;
}

TravaPrograma::~TravaPrograma() {
    if (m_fd < 0) return;
    // Only the file this run holds, never one put at the name since.
    struct stat naPasta {};
    const QByteArray nome = QFile::encodeName(m_caminho);
    if (::lstat(nome.constData(), &naPasta) == 0 && naPasta.st_dev == m_dispositivo && naPasta.st_ino == m_inode)
        ::unlink(nome.constData());
    ::close(m_fd);
}

}  // namespace kvo
