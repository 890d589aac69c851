#include "platform/SobrasTrabalho.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

QString nomeTrabalho(const QString& nome, const QString& palavra) {
    static std::atomic<unsigned> contador{0};
    return QLatin1Char('.') + nome + QStringLiteral(".KVO.") + QString::number(QCoreApplication::applicationPid()) +
           QLatin1Char('.') + QString::number(++contador) + QLatin1Char('.') + palavra;
}

namespace {

// "(?:a|b|c)", each alternative taken as it is written.
QString alternativas(const QStringList& textos) {
    QStringList escapados;
    for (const QString& t : textos) escapados << QRegularExpression::escape(t);
    return QStringLiteral("(?:") + escapados.join(QLatin1Char('|')) + QLatin1Char(')');
}

}  // namespace

QRegularExpression formaTrabalho(const QString& nome, const QStringList& palavras, const QStringList& companheiros) {
    return formaTrabalhoDeNomes(QRegularExpression::escape(nome), palavras, companheiros);
}

QRegularExpression formaTrabalhoDeNomes(const QString& padraoNome, const QStringList& palavras,
                                        const QStringList& companheiros) {
    return QRegularExpression(QStringLiteral("\\.(?:") + padraoNome + QLatin1Char(')') +
                              QStringLiteral("\\.KVO\\.(?<pid>[1-9][0-9]{0,9})\\.[0-9]{1,10}\\.") +
                              alternativas(palavras) +
                              (companheiros.isEmpty() ? QString() : alternativas(companheiros) + QLatin1Char('?')));
}

bool processoAtivo(qint64 pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    // Another user's process answers EPERM: it runs all the same.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

namespace {

// When the process of this id started, in seconds since the epoch; -1 when
// the system does not say.
qint64 inicioProcesso(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile sistema(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !sistema.open(QIODevice::ReadOnly)) return -1;
    // The fields after the name, which may hold blanks and parentheses:
    // the 22nd field of the line, its start in ticks after the boot, is the
    // 20th after the name.
    const QByteArray linha = stat.readAll();
    const qsizetype fim = linha.lastIndexOf(')');
    if (fim < 0) return -1;
    const QList<QByteArray> campos = linha.mid(fim + 1).simplified().split(' ');
    bool ok = false;
    const qint64 ticks = campos.value(19).toLongLong(&ok);
    const long porSegundo = ::sysconf(_SC_CLK_TCK);
    if (!ok || porSegundo <= 0) return -1;
    for (const QByteArray& l : sistema.readAll().split('\n'))
        if (l.startsWith("btime ")) {
            const qint64 boot = l.mid(6).trimmed().toLongLong(&ok);
            return ok ? boot + ticks / porSegundo : -1;
        }
    return -1;
}

}  // namespace

bool processoAtivoDesde(qint64 pid, qint64 segundos) {
    if (!processoAtivo(pid)) return false;
    // A file of this very process's id is its own, whenever it was written
    // (a copy it took up and renamed keeps its older time).
    if (pid == ::getpid()) return true;
    const qint64 inicio = inicioProcesso(pid);
    // A second either way: the boot's time is told in whole seconds.
    return inicio < 0 || inicio <= segundos + 1;
}

bool trabalhoDeProcessoAtivo(qint64 pid, const struct stat& st) {
    return processoAtivoDesde(pid, std::max<qint64>(st.st_mtime, st.st_ctime));
}

bool algumCompanheiro(const QString& nome, const QStringList& companheiros) {
    for (const QString& c : companheiros) {
        struct stat st {};
        if (::lstat(QFile::encodeName(nome + c).constData(), &st) == 0 || errno != ENOENT) return true;
    }
    return false;
}

QStringList sobrasTrabalho(const QString& pasta, const QRegularExpression& forma) {
    const QDir dir(pasta);
    const QStringList nomes = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    QStringList sobras;
    for (const QString& nome : nomes) {
        const QRegularExpressionMatch m = forma.match(nome, 0, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength(0) != nome.size()) continue;
        bool numero = false;
        const qint64 pid = m.captured(QStringLiteral("pid")).toLongLong(&numero);
        if (!numero || pid <= 0 || pid > INT_MAX) continue;
        const QByteArray caminho = QFile::encodeName(dir.filePath(nome));
        struct stat st {};
        if (::lstat(caminho.constData(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (trabalhoDeProcessoAtivo(pid, st)) continue;
        sobras << nome;
    }
    return sobras;
}

void removerSobrasTrabalho(const QString& pasta, const QRegularExpression& forma) {
    const QDir dir(pasta);
    for (const QString& nome : sobrasTrabalho(pasta, forma))
        ::unlink(QFile::encodeName(dir.filePath(nome)).constData());
}

}  // namespace kvo
