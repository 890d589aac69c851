#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace kvo {

namespace {
QString& pastaDefinida() {
    static QString pasta;
    return pasta;
}

QString arquivoIni() { return Settings::arquivoNaPasta(QStringLiteral("KVO.ini")); }
}  // namespace

QString Settings::pastaPrograma() {
    if (!pastaDefinida().isEmpty()) return pastaDefinida();
    return QCoreApplication::applicationDirPath();
}

void Settings::definirPastaPrograma(const QString& pasta) { pastaDefinida() = pasta; }

QString Settings::arquivoNaPasta(const QString& nome) {
    const QDir dir(pastaPrograma());
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden);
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
