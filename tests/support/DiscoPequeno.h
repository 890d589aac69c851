#pragma once
// A small disk of its own (a tmpfs of a few pages) mounted over a folder, so
// a test meets a real full disk: writes end on "no space left". Mounting
// needs root, as the tests have on the build machines; where it is refused,
// pronto() is false and the test skips. The disk goes with the object.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kvo::test {

class DiscoPequeno {
public:
    DiscoPequeno(const QString& pasta, int kib) : m_pasta(QFile::encodeName(pasta)) {
        QDir().mkpath(pasta);
        const QByteArray opcoes = "size=" + QByteArray::number(kib) + "k,mode=0755";
        m_pronto = ::mount("tmpfs", m_pasta.constData(), "tmpfs", 0, opcoes.constData()) == 0;
    }
    ~DiscoPequeno() {
        if (m_pronto) ::umount2(m_pasta.constData(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    bool pronto() const { return m_pronto; }

    // Takes what is left of the disk, to its last byte, with a file of its own.
    bool encher() {
        const int fd = ::open((m_pasta + "/.enchimento").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const QByteArray bloco(4096, '\0');
        while (::write(fd, bloco.constData(), static_cast<size_t>(bloco.size())) > 0) {
        }
        const bool cheio = errno == ENOSPC;
        // The last partial page as well.
        while (cheio && ::write(fd, bloco.constData(), 1) > 0) {
        }
        ::close(fd);
        return cheio;
    }

    // The disk from now on read-only, as a write-protected card is: nothing
    // on it can be made, written or removed.
    bool somenteLeitura() {
        return ::mount("tmpfs", m_pasta.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_pasta;
    bool m_pronto = false;
};

}  // namespace kvo::test
