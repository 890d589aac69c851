#include "core/arquivo/TrabalhoBanco.h"

#include "platform/CopiaDescritor.h"
#include "platform/SobrasTrabalho.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kvo {

namespace {

QRegularExpression formaTrabalho(const QString& nome) {
    return QRegularExpression(QStringLiteral("\\.") + QRegularExpression::escape(nome) +
                              QStringLiteral("\\.KVO\\.(?<pid>[1-9][0-9]{0,9})\\.[0-9]{1,10}\\.(?:") +
                              QLatin1String(kTrabalhoRestaurando) + QLatin1Char('|') +
                              QLatin1String(kTrabalhoAnterior) + QLatin1Char('|') +
                              QLatin1String(kTrabalhoCompactando) + QLatin1Char(')'));
}

}  // namespace

void removerSobrasBanco(const QString& banco) {
    const QFileInfo info(banco);
    removerSobrasTrabalho(info.absolutePath(), formaTrabalho(info.fileName()));
}

QString criarTrabalhoBanco(const QString& banco, const char* palavra) {
    // Each work file of this process gets a number of its own.
    static std::atomic<unsigned> contador{0};
    const QFileInfo info(banco);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString nome = info.absoluteDir().filePath(
            QLatin1Char('.') + info.fileName() + QStringLiteral(".KVO.") +
            QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') + QString::number(++contador) +
            QLatin1Char('.') + QLatin1String(palavra));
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
