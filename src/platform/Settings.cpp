#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kvo {

namespace {
QString& programaDefinida() {
    static QString pasta;
    return pasta;
}

QString& dadosDefinida() {
    static QString pasta;
    return pasta;
}

QString arquivoIni() { return Settings::arquivoDados(QStringLiteral("KVO.ini")); }
}  // namespace

QString Settings::pastaPrograma() {
    if (!programaDefinida().isEmpty()) return programaDefinida();
    return QCoreApplication::applicationDirPath();
}

void Settings::definirPastaPrograma(const QString& pasta) { programaDefinida() = pasta; }

QString Settings::pastaDados() {
    if (!dadosDefinida().isEmpty()) return dadosDefinida();
    // Named here rather than after the application's name, so the folder
    // stays the same whatever title the windows show.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return {};
    return QDir(base).filePath(QStringLiteral("KVO"));
}

void Settings::definirPastaDados(const QString& pasta) { dadosDefinida() = pasta; }

QString Settings::arquivoNaPasta(const QString& pasta, const QString& nome) {
    const QDir dir(pasta);
    // The exact name counts first: another file that differs only in case
    // (a copy the user keeps) never stands in for it.
    if (QFileInfo(dir.filePath(nome)).isFile()) return dir.filePath(nome);
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return dir.filePath(nome);
}

QVariant Settings::valor(const QString& chave, const QVariant& padrao) {
    QSettings s(arquivoIni(), QSettings::IniFormat);
    return s.value(chave, padrao);
}

void Settings::gravar(const QString& chave, const QVariant& valor) {
    const QString caminho = arquivoIni();
    {
        QSettings s(caminho, QSettings::IniFormat);
        s.setValue(chave, valor);
        s.sync();
    }
    // The file holds the database key: readable by its owner only.
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray Settings::chaveBanco() {
    return valor(QStringLiteral("BancoDados/Chave")).toString().toLatin1();
}

QString Settings::emailSuporte() {
    return valor(QStringLiteral("Suporte/Email"), QStringLiteral(KVO_SUPPORT_EMAIL_DEFAULT)).toString();
}

}  // namespace kvo

namespace kvo {

QString Settings::enderecoEnvio() {
    return valor(QStringLiteral("Envio/Endereco"), QStringLiteral(KVO_SENDING_PAGE_DEFAULT)).toString();
}

}  // namespace kvo
