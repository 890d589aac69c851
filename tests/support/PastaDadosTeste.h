#pragma once
// A program folder holding the database template the build ships, and a
// per-user data folder reached the way the program reaches it (through
// XDG_DATA_HOME), both in a temporary folder of the test's own.

#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kvo::test {

class PastaDadosTeste {
public:
    PastaDadosTeste() : m_xdgAnterior(qgetenv("XDG_DATA_HOME")) {
        QDir(m_raiz.path()).mkpath(QStringLiteral("programa/modelo"));
        m_ok = QFile::copy(QStringLiteral(KVO_MODELO_BANCO), modeloBanco()) &&
               QFile::copy(QStringLiteral(KVO_MODELO_INI), modeloIni());
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg()));
        Settings::definirPastaPrograma(programa());
        Settings::definirPastaDados(QString());
    }
    ~PastaDadosTeste() {
        qputenv("XDG_DATA_HOME", m_xdgAnterior);
        Settings::definirPastaPrograma(QString());
        Settings::definirPastaDados(QString());
        // Folders a test made unwritable go back, so they can be removed.
        for (const QString& p : {xdg(), dados()})
            QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    PastaDadosTeste(const PastaDadosTeste&) = delete;
    PastaDadosTeste& operator=(const PastaDadosTeste&) = delete;

    bool pronta() const { return m_ok && m_raiz.isValid(); }
    QString raiz() const { return m_raiz.path(); }
    QString programa() const { return m_raiz.filePath(QStringLiteral("programa")); }
    QString modeloBanco() const { return m_raiz.filePath(QStringLiteral("programa/modelo/KVO-modelo.MDB")); }
    QString modeloIni() const { return m_raiz.filePath(QStringLiteral("programa/modelo/KVO-modelo.ini")); }
    QString xdg() const { return m_raiz.filePath(QStringLiteral("xdg")); }
    // Where the program is expected to keep the user's data.
    QString dados() const { return m_raiz.filePath(QStringLiteral("xdg/KVO")); }

private:
    QTemporaryDir m_raiz;
    QByteArray m_xdgAnterior;
    bool m_ok = false;
};

}  // namespace kvo::test
