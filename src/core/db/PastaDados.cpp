#include "core/db/PastaDados.h"

#include "platform/CausaFalha.h"
#include "platform/Database.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

const QString kModelo = QStringLiteral("modelo");
const QString kChave = QStringLiteral("BancoDados/Chave");

// A failure of one step, with the sentence the user reads.
struct Falha {
    QString causa;
};

[[noreturn]] void falhar(const QString& causa) { throw Falha{causa}; }

[[noreturn]] void falharArquivo(int erroSistema, const QString& caminho) {
    const QString original = QString::fromLocal8Bit(std::strerror(erroSistema));
    falhar(textoFalhaArquivo(erroSistema, caminho, original));
}

QString textoPrograma(const QString& caminho, const QString& problema) {
    return QStringLiteral("o arquivo ") + QDir::toNativeSeparators(caminho) + QStringLiteral(" que acompanha o programa ") +
           problema + QStringLiteral(": instale o programa novamente");
}

// Creates the missing folders down to `pasta`, the last one readable by its
// owner only, each by its own call so a refusal names its true cause.
void criarPasta(const QString& pasta) {
    const QString alvo = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    QStringList faltam;
    QString existente = alvo;
    while (!QFileInfo::exists(existente)) {
        faltam.prepend(existente);
        const QString mae = QFileInfo(existente).absolutePath();
        if (mae == existente) break;
        existente = mae;
    }
    if (!QFileInfo(existente).isDir()) falhar(QStringLiteral("há um arquivo com o nome da pasta: remova-o ou renomeie-o"));
    for (const QString& f : faltam) {
        const mode_t modo = (f == alvo) ? 0700 : 0755;
        if (::mkdir(QFile::encodeName(f).constData(), modo) != 0 && errno != EEXIST) falharArquivo(errno, f);
    }
}

// Writes `origem` into `trabalho`, created readable by its owner only from
// its first byte, and forces it to the disk.
void copiarParaTrabalho(const QString& origem, const QString& trabalho) {
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly)) falhar(textoPrograma(origem, QStringLiteral("não pôde ser lido")));
    ::unlink(QFile::encodeName(trabalho).constData());
    const int fd = ::open(QFile::encodeName(trabalho).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) falharArquivo(errno, trabalho);
    int erro = 0;
    QByteArray bloco;
    while (erro == 0 && !(bloco = entrada.read(1 << 20)).isEmpty()) {
        const char* p = bloco.constData();
        qsizetype falta = bloco.size();
        while (falta > 0) {
            const ssize_t n = ::write(fd, p, static_cast<size_t>(falta));
            if (n < 0) {
                if (errno == EINTR) continue;
                erro = errno;
                break;
            }
            p += n;
            falta -= n;
        }
    }
    if (erro == 0 && entrada.error() != QFileDevice::NoError) {
        ::close(fd);
        ::unlink(QFile::encodeName(trabalho).constData());
        falhar(textoPrograma(origem, QStringLiteral("não pôde ser lido")));
    }
    if (erro == 0 && ::fsync(fd) != 0) erro = errno;
    if (::close(fd) != 0 && erro == 0) erro = errno;
    if (erro != 0) {
        ::unlink(QFile::encodeName(trabalho).constData());
        falharArquivo(erro, trabalho);
    }
}

void renomear(const QString& trabalho, const QString& destino) {
    if (::rename(QFile::encodeName(trabalho).constData(), QFile::encodeName(destino).constData()) != 0) {
        const int erro = errno;
        ::unlink(QFile::encodeName(trabalho).constData());
        falharArquivo(erro, destino);
    }
}

// Puts the work file under the final name unless a database got there first
// (a second copy of the program starting at the same moment): a database
// under the final name is never replaced.
void publicarBanco(const QString& trabalho, const QString& destino) {
    const QByteArray de = QFile::encodeName(trabalho);
    const QByteArray para = QFile::encodeName(destino);
    if (::link(de.constData(), para.constData()) == 0 || errno == EEXIST) {
        ::unlink(de.constData());
        return;
    }
    // A file system without links: the rename replaces nothing either, as
    // the final name was checked to be free a moment ago.
    renomear(trabalho, destino);
}

// A work name of this process's own, hidden, beside the final name.
QString nomeTrabalho(const QString& pasta, const QString& nome) {
    return QDir(pasta).filePath(QStringLiteral(".%1.%2.copiando").arg(nome).arg(QCoreApplication::applicationPid()));
}

QByteArray chaveDe(const QString& ini) {
    return QSettings(ini, QSettings::IniFormat).value(kChave).toString().toLatin1();
}

// The copied database opens with its key and its pages read whole.
void conferir(const QString& trabalho, const QString& origem, const QByteArray& chave) {
    try {
        auto db = Database::open(trabalho, chave);
        if (db->scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok") ||
            !db->tableExists(QStringLiteral("Contribuinte")))
            throw DbError(erro::ArquivoDanificado, QStringLiteral("quick_check failed"));
    } catch (const DbError&) {
        ::unlink(QFile::encodeName(trabalho).constData());
        falhar(textoPrograma(origem, QStringLiteral("está danificado ou não abre com a chave de suas configurações")));
    }
}

void copiarConfiguracoes(const QString& pasta, const QString& iniOrigem, const QByteArray& chave) {
    const QString ini = Settings::arquivoDados(QStringLiteral("KVO.ini"));
    if (!QFileInfo::exists(ini)) {
        const QString trabalho = nomeTrabalho(pasta, QStringLiteral("KVO.ini"));
        copiarParaTrabalho(iniOrigem, trabalho);
        renomear(trabalho, ini);
        return;
    }
    // Settings the user kept (the last folders chosen, say) stay; the key
    // must be the one of the database that comes with them.
    if (chaveDe(ini) == chave) return;
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(kChave, QString::fromLatin1(chave));
        s.sync();
        if (s.status() != QSettings::NoError) falharArquivo(EACCES, ini);
    }
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

QString caminhoModeloBanco() {
    return QDir(Settings::pastaPrograma()).filePath(kModelo + QStringLiteral("/KVO-modelo.MDB"));
}

QString caminhoModeloIni() {
    return QDir(Settings::pastaPrograma()).filePath(kModelo + QStringLiteral("/KVO-modelo.ini"));
}

QString prepararPastaDados() {
    const QString pasta = Settings::pastaDados();
    try {
        if (pasta.isEmpty()) falhar(QStringLiteral("a pasta de dados do usuário não pôde ser determinada: verifique a "
                                                   "variável HOME da sessão"));
        if (QFileInfo::exists(Settings::arquivoDados(QStringLiteral("KVO.MDB")))) return {};

        QString bancoOrigem = Settings::arquivoPrograma(QStringLiteral("KVO.MDB"));
        QString iniOrigem = Settings::arquivoPrograma(QStringLiteral("KVO.ini"));
        if (!QFileInfo::exists(bancoOrigem) || !QFileInfo::exists(iniOrigem)) {
            bancoOrigem = caminhoModeloBanco();
            iniOrigem = caminhoModeloIni();
        }
        for (const QString& f : {bancoOrigem, iniOrigem})
            if (!QFileInfo(f).isFile()) falhar(textoPrograma(f, QStringLiteral("não foi encontrado")));
        const QByteArray chave = chaveDe(iniOrigem);

        criarPasta(pasta);
        copiarConfiguracoes(pasta, iniOrigem, chave);
        const QString trabalho = nomeTrabalho(pasta, QStringLiteral("KVO.MDB"));
        copiarParaTrabalho(bancoOrigem, trabalho);
        conferir(trabalho, bancoOrigem, chave);
        publicarBanco(trabalho, QDir(pasta).filePath(QStringLiteral("KVO.MDB")));
        return {};
    } catch (const Falha& f) {
        return QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") + QDir::toNativeSeparators(pasta) +
               QStringLiteral("): ") + f.causa + QStringLiteral(".");
    }
}

}  // namespace kvo
