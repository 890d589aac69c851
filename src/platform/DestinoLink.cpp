#include "platform/DestinoLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

// As many links as the system follows in one name before it gives up.
constexpr int kMaximoSaltos = 40;

// The text a link holds, as written in it. False when `caminho` is no link;
// `erro` then holds why the system cannot look at the name (a folder of it
// that is missing or is a file), 0 when it is a file or folder, or a last
// name not there yet in a folder that is.
bool textoDoLink(const QString& caminho, QString& texto, int& erro) {
    erro = 0;
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    if (::lstat(nome.constData(), &st) != 0) {
        erro = errno;
        // The last name not there yet: its folder decides.
        if (erro == ENOENT) {
            struct stat pasta {};
            const qsizetype barra = caminho.lastIndexOf(QLatin1Char('/'));
            const QByteArray mae = QFile::encodeName(barra <= 0 ? QStringLiteral("/") : caminho.left(barra));
            erro = ::stat(mae.constData(), &pasta) != 0 ? errno : (S_ISDIR(pasta.st_mode) ? 0 : ENOTDIR);
        }
        return false;
    }
    if (!S_ISLNK(st.st_mode)) return false;
    QByteArray lido(st.st_size > 0 ? st.st_size + 1 : 256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(nome.constData(), lido.data(), static_cast<size_t>(lido.size()));
        if (n < 0) {
            erro = errno;
            return false;
        }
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

namespace {

// Follows the chain from `caminho`; `ultimo` receives the last name the
// system looks at (the real folder of the last link joined to its text).
QString percorrer(const QString& caminho, QString& ultimo) {
    QString texto;
    int erro = 0;
    ultimo = caminho;
    if (!textoDoLink(caminho, texto, erro)) {
        // A name through a file (or a folder that is gone) the system
        // refuses; a name not there yet in a folder that is is the answer.
        if (erro == ENOTDIR) {
            errno = erro;
            return {};
        }
        return caminho;
    }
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
        ultimo = atual;
        if (!textoDoLink(atual, texto, erro)) {
            if (erro != 0) {
                errno = erro;
                return {};
            }
            return nomeReal(atual);
        }
    }
    errno = ELOOP;
    return {};
}

}  // namespace

QString destinoDoLink(const QString& caminho) {
    QString ultimo;
    return percorrer(caminho, ultimo);
}

FimDoLink fimDoLink(const QString& caminho) {
    QString ultimo;
    errno = 0;
    FimDoLink fim;
    fim.arquivo = percorrer(caminho, ultimo);
    if (!fim.arquivo.isEmpty()) return fim;
    fim.erro = errno;
    if (fim.erro == ELOOP || !ultimo.startsWith(QLatin1Char('/'))) return fim;
    // The folders of the last name, taken one by one as the system takes
    // them, until one is missing or is no folder.
    const QStringList partes = ultimo.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString feito = QStringLiteral("/");
    for (qsizetype i = 0; i + 1 < partes.size(); ++i) {
        const QString proximo = real(dentro(feito, partes[i]));
        if (proximo.isEmpty()) {
            fim.erro = errno;
            fim.pasta = dentro(feito, partes[i]);
            fim.lugar = dentro(feito, partes.mid(i).join(QLatin1Char('/')));
            return fim;
        }
        struct stat st {};
        if (::stat(QFile::encodeName(proximo).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            // A file on the way: the folder that is not one.
            fim.erro = ENOTDIR;
            fim.pasta = proximo;
            fim.lugar = dentro(proximo, partes.mid(i + 1).join(QLatin1Char('/')));
            return fim;
        }
        feito = proximo;
    }
    fim.lugar = dentro(feito, partes.isEmpty() ? QString() : partes.last());
    return fim;
}

bool linkNoNome(const QString& caminho) {
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QString textoLinkNoNome(const QString& caminho) {
    QString texto;
    int erro = 0;
    if (!textoDoLink(caminho, texto, erro)) return {};
    const QString destino = destinoDoLink(QFileInfo(caminho).absoluteFilePath());
    const QFileInfo lugar(destino);
    QString t = QStringLiteral("um link para %1").arg(QDir::toNativeSeparators(destino.isEmpty() ? texto : destino));
    if (destino.isEmpty() || !lugar.exists())
        t += QStringLiteral(", que não leva a nenhum arquivo");
    else if (lugar.isDir())
        t += QStringLiteral(", que leva a uma pasta");
    return t;
}

}  // namespace kvo
