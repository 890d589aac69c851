#include "platform/DestinoLink.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

// As many links as the system follows in one name before it gives up.
constexpr int kMaximoSaltos = 40;

// The text a link holds, as written in it. False when `caminho` is no link.
bool textoDoLink(const QString& caminho, QString& texto) {
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    if (::lstat(nome.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    QByteArray lido(st.st_size > 0 ? st.st_size + 1 : 256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(nome.constData(), lido.data(), static_cast<size_t>(lido.size()));
        if (n < 0) return false;
        if (n < lido.size()) {
            texto = QFile::decodeName(lido.left(n));
            return true;
        }
        // Longer than the link said when it was looked at: read it again.
        lido.resize(lido.size() * 2);
    }
}

// The system's own name for the folder or file `caminho`: links followed,
// and "." and ".." taken in the order the system takes them. Empty when it
// cannot be reached (errno says why).
QString real(const QString& caminho) {
    char* r = ::realpath(QFile::encodeName(caminho).constData(), nullptr);
    if (!r) return {};
    const QString nome = QFile::decodeName(r);
    std::free(r);
    return nome;
}

// The real folder of `caminho` (see real).
QString pastaReal(const QString& caminho) {
    const qsizetype barra = caminho.lastIndexOf(QLatin1Char('/'));
    return real(barra <= 0 ? QStringLiteral("/") : caminho.left(barra));
}

// `nome` (no "/" in it) inside the real folder `pasta`.
QString dentro(const QString& pasta, const QString& nome) {
    return pasta.endsWith(QLatin1Char('/')) ? pasta + nome : pasta + QLatin1Char('/') + nome;
}

// The name the system opens for `caminho`, which is no link: its real
// folder joined to its last name.
QString nomeReal(const QString& caminho) {
    const QString pasta = pastaReal(caminho);
    if (pasta.isEmpty()) return {};
    const QString nome = caminho.mid(caminho.lastIndexOf(QLatin1Char('/')) + 1);
    // A name that ends in a folder ("..", ".", "pasta/") is a folder, real
    // as a whole.
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) return real(dentro(pasta, nome));
    return dentro(pasta, nome);
}

}  // namespace

QString destinoDoLink(const QString& caminho) {
    QString texto;
    if (!textoDoLink(caminho, texto)) return caminho;
    QString atual = caminho;
    for (int salto = 0; salto < kMaximoSaltos; ++salto) {
        // The text is not cleaned: "pasta-link/../x" climbs out of where
        // pasta-link leads, which the system finds when it reads the name.
        if (texto.startsWith(QLatin1Char('/'))) {
            atual = texto;
        } else {
            const QString pasta = pastaReal(atual);
            if (pasta.isEmpty()) return {};
            atual = dentro(pasta, texto);
        }
        if (!textoDoLink(atual, texto)) return nomeReal(atual);
    }
    errno = ELOOP;
    return {};
}

}  // namespace kvo
