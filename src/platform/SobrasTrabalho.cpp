#include "platform/SobrasTrabalho.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <climits>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

bool processoAtivo(qint64 pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    // Another user's process answers EPERM: it runs all the same.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void removerSobrasTrabalho(const QString& pasta, const QRegularExpression& forma) {
    const QDir dir(pasta);
    const QStringList nomes = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& nome : nomes) {
        const QRegularExpressionMatch m = forma.match(nome, 0, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength(0) != nome.size()) continue;
        bool numero = false;
        const qint64 pid = m.captured(QStringLiteral("pid")).toLongLong(&numero);
        if (!numero || pid <= 0 || pid > INT_MAX || processoAtivo(pid)) continue;
        const QByteArray caminho = QFile::encodeName(dir.filePath(nome));
        struct stat st {};
        if (::lstat(caminho.constData(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        ::unlink(caminho.constData());
    }
}

}  // namespace kvo
