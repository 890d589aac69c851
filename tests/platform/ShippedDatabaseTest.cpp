#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

// The file the build ships opens with the key of the shipped settings, and
// nothing of it reads as plain SQLite.
TEST(ShippedDatabase, IsEncryptedAndOpensWithTheShippedKey) {
    const QString banco = QStringLiteral(KVO_MODELO_BANCO);
    const QString ini = QStringLiteral(KVO_MODELO_INI);
    QFile f(banco);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    f.close();
    const QByteArray chave =
        QSettings(ini, QSettings::IniFormat).value("BancoDados/Chave").toString().toLatin1();
    ASSERT_EQ(chave.size(), 20);
    for (char c : chave) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    EXPECT_TRUE((QFile::permissions(ini) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)) == 0);
    // Opened on a copy: the shipped file itself is never touched by tests.
    const QString copia = QDir::temp().filePath("kvo_shipped_copy.mdb");
    QFile::remove(copia);
    ASSERT_TRUE(QFile::copy(banco, copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_NO_THROW(kvo::Database::open(copia, chave)->scalar("SELECT count(*) FROM AtualizaDados"));
    QFile::remove(copia);
}
