#include "core/arquivo/TrabalhoBanco.h"

#include "platform/CopiaDescritor.h"
#include "platform/SobrasTrabalho.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kvo {

void removerSobrasBanco(const QString& banco) {
    const QFileInfo info(banco);
    removerSobrasTrabalho(info.absolutePath(),
                          formaTrabalho(info.fileName(), {QLatin1String(kTrabalhoRestaurando),
                                                          QLatin1String(kTrabalhoAnterior),
                                                          QLatin1String(kTrabalhoCompactando)}));
}

QString criarTrabalhoBanco(const QString& banco, const char* palavra) {
    const QFileInfo info(banco);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString nome = info.absoluteDir().filePath(nomeTrabalho(info.fileName(), QLatin1String(palavra)));
        const int fd = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return nome;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

bool copiarParaTrabalho(const QString& origem, const QString& trabalho) {
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly)) return false;
    const int fd = ::open(QFile::encodeName(trabalho).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = copiarParaDescritor(entrada, fd).ok();
    if (::close(fd) != 0) ok = false;
    return ok;
}

void descartarTrabalho(const QString& trabalho) {
    if (!trabalho.isEmpty()) ::unlink(QFile::encodeName(trabalho).constData());
}

}  // namespace kvo
