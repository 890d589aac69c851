#include "platform/TravaPrograma.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QThread>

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

namespace kvo {

namespace {

constexpr QByteArrayView kMarcaAberto("KVO aberto ");

}  // namespace

QString TravaBancoAberto::nomePara(const QString& banco) {
    const QFileInfo info(banco);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".KVO.aberto"));
}

TravaBancoAberto::TravaBancoAberto(const QString& banco, bool criar) : m_caminho(nomePara(banco)) {
    const QByteArray nome = QFile::encodeName(m_caminho);
    if (criar) {
        m_fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            m_nossa = true;
            return;
        }
        if (errno != EEXIST) return;
    }
    m_fd = ::open(nome.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) return;
    m_existia = true;
    // Only a file the program wrote, or began to write (empty, or part of
    // the mark), is the program's.
    struct stat st {};
    char texto[256] = {};
    const ssize_t lidos = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < qint64(sizeof texto)
                              ? ::pread(m_fd, texto, sizeof texto - 1, 0)
                              : -1;
    const QByteArrayView lido(texto, std::max<ssize_t>(lidos, 0));
    if (lidos < 0 || !(lido.startsWith(kMarcaAberto) || kMarcaAberto.startsWith(lido))) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (lido.startsWith(kMarcaAberto)) {
        // "<device> <file>", or, written before a copy takes the file's
        // name, "<device> <file> <copy> <companion>...".
        const QList<QByteArray> partes = lido.sliced(kMarcaAberto.size()).toByteArray().trimmed().split(' ');
        bool ok = partes.size() == 2 || partes.size() >= 4;
        QList<quint64> numeros;
        for (const QByteArray& parte : partes) {
            bool numero = false;
            numeros << parte.toULongLong(&numero);
            ok = ok && numero;
        }
        if (ok) {
            m_dispositivoDeixado = static_cast<dev_t>(numeros.at(0));
            m_inodeDeixado = static_cast<ino_t>(numeros.at(1));
            if (numeros.size() >= 4) {
                m_inodeCopiaDeixada = static_cast<ino_t>(numeros.at(2));
                for (qsizetype i = 3; i < numeros.size(); ++i)
                    m_aplicadosDeixados << static_cast<ino_t>(numeros.at(i));
            }
        }
        m_marcado = ok;
    }
}

TravaBancoAberto::~TravaBancoAberto() {
    if (m_fd < 0) return;
    // Removed by the last run that ends, and only the file this run made or
    // marked: one a run that never ended left stays for the next start.
    struct stat aberto {}, naPasta {};
    const QByteArray nome = QFile::encodeName(m_caminho);
    if (m_nossa && travar(F_WRLCK) && ::fstat(m_fd, &aberto) == 0 && ::lstat(nome.constData(), &naPasta) == 0 &&
        aberto.st_dev == naPasta.st_dev && aberto.st_ino == naPasta.st_ino)
        ::unlink(nome.constData());
    ::close(m_fd);
}

bool TravaBancoAberto::travar(short tipo) {
    if (m_fd < 0) return true;
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 0;
    int r = 0;
    do {
        r = ::fcntl(m_fd, F_OFD_SETLK, &f);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        m_exclusiva = tipo == F_WRLCK;
        return true;
    }
    // A file system that keeps no locks: nothing can be held there.
    if (errno != EAGAIN && errno != EACCES) {
        ::close(m_fd);
        m_fd = -1;
        return true;
    }
    return false;
}

bool TravaBancoAberto::exclusiva() {
    if (emExclusiva()) return true;
    if (!travar(F_WRLCK)) return false;
    if (!m_vistaExclusiva) {
        m_vistaExclusiva = true;
        m_deixada = m_existia && m_marcado;
    }
    return true;
}

bool TravaBancoAberto::compartilhada(int esperaMs) {
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        if (travar(F_RDLCK)) return true;
        if (tempo.elapsed() >= esperaMs) return false;
        QThread::msleep(50);
    }
}

bool TravaBancoAberto::deixadaPor(dev_t dispositivo, ino_t inode) const {
    return m_deixada && m_dispositivoDeixado == dispositivo && m_inodeDeixado == inode;
}

bool TravaBancoAberto::jaAplicado(dev_t dispositivo, ino_t inodeBanco, ino_t inodeCompanheiro) const {
    return m_deixada && m_dispositivoDeixado == dispositivo && m_inodeCopiaDeixada != 0 &&
           m_inodeCopiaDeixada == inodeBanco && m_aplicadosDeixados.contains(inodeCompanheiro);
}

void TravaBancoAberto::marcar(dev_t dispositivo, ino_t inode) { marcarSubstituicao(dispositivo, inode, 0, {}); }

void TravaBancoAberto::marcarSubstituicao(dev_t dispositivo, ino_t inode, ino_t inodeCopia,
                                          const QList<ino_t>& aplicados) {
    m_nossa = true;
    m_deixada = false;
    if (m_fd < 0) return;
    QByteArray texto = kMarcaAberto.toByteArray() + QByteArray::number(quint64(dispositivo)) + ' ' +
                       QByteArray::number(quint64(inode));
    if (inodeCopia != 0 && !aplicados.isEmpty()) {
        texto += ' ' + QByteArray::number(quint64(inodeCopia));
        for (const ino_t a : aplicados) texto += ' ' + QByteArray::number(quint64(a));
    }
    texto += '\n';
    if (::ftruncate(m_fd, 0) == 0 &&
        ::pwrite(m_fd, texto.constData(), static_cast<size_t>(texto.size()), 0) == texto.size())
        ::fdatasync(m_fd);
}

}  // namespace kvo
