#include "platform/Database.h"
#include "support/ModoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // Opened on a copy: the shipped file itself is never touched by tests.
    const QString copia = QDir::temp().filePath("kvo_shipped_copy.mdb");
    QFile::remove(copia);
    ASSERT_TRUE(QFile::copy(banco, copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_NO_THROW(kvo::Database::open(copia, chave)->scalar("SELECT count(*) FROM AtualizaDados"));
    QFile::remove(copia);
}

// The template holds no one's data and its key is the build's: every user
// who may run the program reads it, whoever built it and whatever the
// builder's creation mask; only the copies in a user's data folder are
// private.
TEST(ShippedDatabase, TemplateIsReadableByEveryUser) {
    EXPECT_EQ(kvo::test::modoArquivo(QStringLiteral(KVO_MODELO_BANCO)), 0644);
    EXPECT_EQ(kvo::test::modoArquivo(QStringLiteral(KVO_MODELO_INI)), 0644);
    EXPECT_EQ(kvo::test::modoArquivo(QFileInfo(QStringLiteral(KVO_MODELO_BANCO)).absolutePath()), 0755);
}
