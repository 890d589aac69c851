#pragma once
// Runs a block as an ordinary user. Tests run as root on the build machines,
// and root writes wherever it likes: permission bits (a read-only folder)
// bind only once the process is someone else. The real and effective user
// become "nobody" for the block; the saved one stays root, so the destructor
// can come back. The group stays root's: what the ordinary user must be
// refused is refused to the group too. As any other user nothing changes.

#include <QFile>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace kvo::test {

class UsuarioComum {
public:
    UsuarioComum() {
        if (geteuid() != 0) {
            m_pronto = true;
            return;
        }
        m_trocou = setresuid(kNinguem, kNinguem, 0) == 0;
        m_pronto = m_trocou;
    }
    ~UsuarioComum() {
        if (m_trocou && setresuid(0, 0, 0) != 0) std::abort();
    }
    // False when the switch was refused (a test then skips).
    bool pronto() const { return m_pronto; }
    // The block runs as a user other than the one who made the test's
    // folders, so their owner's permission bits do not apply to it: only
    // when the tests run as root. A test of a folder its owner may write but
    // others may not needs this, and skips without it.
    bool outroUsuario() const { return m_trocou; }
    UsuarioComum(const UsuarioComum&) = delete;
    UsuarioComum& operator=(const UsuarioComum&) = delete;

    // Lets every user in (read and enter, not write): a folder the ordinary
    // user must reach on the way to the one under test.
    static bool abrirCaminho(const QString& pasta) {
        return QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    }

    // Runs `acao` with `pasta` taking no new file (read and enter only), as an
    // ordinary user where the tests run as root, then gives the folder its
    // permissions back. False, with nothing run, where the system refuses
    // root that switch (the test then skips).
    template <class Acao>
    [[nodiscard]] static bool comPastaSemNovoArquivo(const QString& pasta, Acao&& acao) {
        const QFileDevice::Permissions permissoes = QFile::permissions(pasta);
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        bool pronto = false;
        {
            UsuarioComum comum;
            pronto = comum.pronto();
            if (pronto) acao();
        }
        QFile::setPermissions(pasta, permissoes);
        return pronto;
    }

private:
    static constexpr uid_t kNinguem = 65534;
    bool m_pronto = false;
    bool m_trocou = false;
};

}  // namespace kvo::test
