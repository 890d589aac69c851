#include "support/TestDatabase.h"

#include "core/db/BancoDados.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace kvo::test {

QString bancoModelo() {
    static QTemporaryDir pasta;
    static QString caminho;
    if (caminho.isEmpty()) {
        const QString alvo = pasta.filePath(QStringLiteral("modelo.mdb"));
        {
            auto db = Database::open(alvo, kChaveTeste, Database::Mode::Create);
            construirBancoModelo(*db);
        }
        caminho = alvo;
    }
    return caminho;
}

std::shared_ptr<Database>& DbTest::GdbBancoDadosRef() { return GdbBancoDados; }

QString DbTest::caminhoBanco() const { return m_pasta.filePath(QStringLiteral("KVO.MDB")); }

void DbTest::SetUp() {
    ASSERT_TRUE(m_pasta.isValid());
    ASSERT_TRUE(QFile::copy(bancoModelo(), caminhoBanco()));
    QFile::setPermissions(caminhoBanco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Settings::definirPastaPrograma(m_pasta.path());
    Settings::definirPastaDados(m_pasta.path());
    {
        QSettings ini(m_pasta.filePath(QStringLiteral("KVO.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("BancoDados/Chave"), QString::fromLatin1(kChaveTeste));
        ini.setValue(QStringLiteral("Suporte/Email"), QStringLiteral("suporte@teste.invalid"));
    }
    // The help document ships beside the program; the "Ajuda" buttons check it is there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVO_BIN_DIR "/KVOHelp.html"), m_pasta.filePath(QStringLiteral("KVOHelp.html"))));
    GdbBancoDados = Database::open(caminhoBanco(), kChaveTeste);
}

void DbTest::TearDown() {
    GdbBancoDados.reset();
    Settings::definirPastaPrograma(QString());
    Settings::definirPastaDados(QString());
}

std::shared_ptr<Database> DbTest::abrirOutroBanco(const QString& nome) {
    const QString caminho = m_pasta.filePath(nome);
    EXPECT_TRUE(QFile::copy(bancoModelo(), caminho));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Database::open(caminho, kChaveTeste);
}

void DbTest::reabrir() {
    GdbBancoDados.reset();
    GdbBancoDados = Database::open(caminhoBanco(), kChaveTeste);
}

}  // namespace kvo::test
