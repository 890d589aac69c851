#include "platform/ArquivoPrivado.h"

#include "platform/CausaFalha.h"
#include "platform/SobrasTrabalho.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

constexpr mode_t kSoDono = S_IRUSR | S_IWUSR;  // 0600

// The word of the writer's work files.
constexpr QLatin1StringView kGravando{"gravando"};

}  // namespace

ArquivoPrivado::ArquivoPrivado(const QString& caminho) : m_caminho(caminho) {}

ArquivoPrivado::~ArquivoPrivado() { descartar(); }

QString ArquivoPrivado::erro() const { return m_erro.isEmpty() ? m_arquivo.errorString() : m_erro; }

bool ArquivoPrivado::falhou(int erroSistema) {
    m_erro = qt_error_string(erroSistema);
    errno = erroSistema;
    return false;
}

bool ArquivoPrivado::abrir() {
    m_erro.clear();
    // What stands at the name itself: a link is never followed, so a file
    // elsewhere is never written through it; the finished file replaces the
    // link, and whatever it named stays as it was.
    struct stat st {};
    const bool ha = ::lstat(QFile::encodeName(m_caminho).constData(), &st) == 0;
    if (ha && S_ISDIR(st.st_mode)) return falhou(EISDIR);
    // An older file the user protected is not replaced behind its back, not
    // even by a user who may write anything.
    if (ha && S_ISREG(st.st_mode) && arquivoProtegido(m_caminho)) {
        falhou(EACCES);
        m_erro = QStringLiteral("Existing file %1 is not writable").arg(m_caminho);
        return false;
    }
    const QFileInfo destino(m_caminho);
    // Only work files of this very name, in the folder they are written to.
    removerSobrasTrabalho(destino.absolutePath(), formaTrabalho(destino.fileName(), {kGravando}));

    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QByteArray nome = QFile::encodeName(destino.absoluteDir().filePath(nomeTrabalho(destino.fileName(), kGravando)));
        // The mode is given at creation: the file is never open to others.
        const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kSoDono);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return falhou(errno);
        }
        m_trabalho = QFile::decodeName(nome);
        if (!m_arquivo.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            const int e = errno;
            ::close(fd);
            descartar();
            return falhou(e);
        }
        return true;
    }
    return falhou(EEXIST);
}

void ArquivoPrivado::removerSobras(const QString& pasta, const QString& padraoNome) {
    removerSobrasTrabalho(pasta, formaTrabalhoDeNomes(padraoNome, {kGravando}));
}

bool ArquivoPrivado::paraODisco() {
    if (m_trabalho.isEmpty()) return falhou(EBADF);
    if (!m_arquivo.isOpen()) return true;  // already on the disk and closed
    // On the disk before it takes the final name; a system that cannot sync
    // this file (EINVAL) still renames it.
    if (::fsync(m_arquivo.handle()) != 0 && errno != EINVAL) {
        const int e = errno;
        descartar();
        return falhou(e);
    }
    m_arquivo.close();
    return true;
}

bool ArquivoPrivado::concluir() {
    if (!paraODisco()) return false;
    if (std::rename(QFile::encodeName(m_trabalho).constData(), QFile::encodeName(m_caminho).constData()) != 0) {
        const int e = errno;
        descartar();
        return falhou(e);
    }
    m_trabalho.clear();
    return true;
}

bool ArquivoPrivado::concluirSemSubstituir() {
    if (!paraODisco()) return false;
    if (!nomearSemSubstituir(m_trabalho, m_caminho)) {
        const int e = errno;
        descartar();
        return falhou(e);
    }
    m_trabalho.clear();
    return true;
}

void ArquivoPrivado::descartar() {
    const int e = errno;
    if (m_arquivo.isOpen()) m_arquivo.close();
    if (!m_trabalho.isEmpty()) ::unlink(QFile::encodeName(m_trabalho).constData());
    m_trabalho.clear();
    errno = e;
}

bool semSegundoNome(int erroSistema) {
    return erroSistema == EPERM || erroSistema == EMLINK || erroSistema == ENOTSUP || erroSistema == EOPNOTSUPP ||
           erroSistema == ENOSYS;
}

namespace {
bool& segundoNomeRecusado() {
    static bool recusado = false;
    return recusado;
}
bool& renomearSemSubstituirRecusado() {
    static bool recusado = false;
    return recusado;
}
}  // namespace

void definirSemSegundoNome(bool semSegundoNome) { segundoNomeRecusado() = semSegundoNome; }

void definirSemRenomearSemSubstituir(bool semRenomear) { renomearSemSubstituirRecusado() = semRenomear; }

int segundoNome(const QByteArray& de, const QByteArray& para) {
    if (segundoNomeRecusado()) {
        errno = EPERM;
        return -1;
    }
    return ::link(de.constData(), para.constData());
}

bool nomearSemSubstituir(const QString& trabalho, const QString& destino) {
    const QByteArray de = QFile::encodeName(trabalho);
    const QByteArray para = QFile::encodeName(destino);
    // The system's rename that refuses a taken name; where the file system
    // knows no such rename, a second name for the file, which a taken name
    // refuses as well; where it has no second names either, a rename once
    // the name is seen free.
    if (renomearSemSubstituirRecusado())
        errno = EINVAL;
    else if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (segundoNome(de, para) == 0) {
        ::unlink(de.constData());
        return true;
    }
    if (!semSegundoNome(errno)) return false;
    struct stat st {};
    if (::lstat(para.constData(), &st) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return std::rename(de.constData(), para.constData()) == 0;
}

}  // namespace kvo
