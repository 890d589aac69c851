// A file of a taxpayer's data is its owner's alone from its creation: the
// work file is 0600 before its first byte, whatever the creation mask lets
// through, and the finished file is 0600 also where an older file of a wider
// mode stood; until then the older file is as it was.

#include "platform/ArquivoPrivado.h"

#include "support/ModoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList arquivos(const QString& pasta) {
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The work file of `nome` in the folder: the name, a dot and six characters.
QString trabalho(const QString& pasta, const QString& nome) {
    for (const QString& f : arquivos(pasta))
        if (f.size() == nome.size() + 7 && f.startsWith(nome + QLatin1Char('.'))) return QDir(pasta).filePath(f);
    return {};
}

class ArquivoPrivadoTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    // A mask that takes nothing away: a file created with 0666 would show it.
    MascaraCriacao mascara{0};
    const QString nome = QStringLiteral("12345600107.kvo");
    QString alvo() const { return pasta.filePath(nome); }
};

TEST_F(ArquivoPrivadoTest, ANewFileIsTheOwnersFromItsFirstByte) {
    ASSERT_TRUE(pasta.isValid());
    ArquivoPrivado a(alvo());
    ASSERT_TRUE(a.abrir());
    const QString t = trabalho(pasta.path(), nome);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(modoArquivo(t), 0600);
    EXPECT_EQ(QFileInfo(t).size(), 0);
    ASSERT_EQ(a.arquivo().write("IB\r\n"), 4);
    EXPECT_EQ(modoArquivo(t), 0600);
    EXPECT_FALSE(QFile::exists(alvo()));
    ASSERT_TRUE(a.concluir());
    EXPECT_EQ(modoArquivo(alvo()), 0600);
    EXPECT_EQ(ler(alvo()), QByteArray("IB\r\n"));
    EXPECT_EQ(arquivos(pasta.path()), QStringList{nome});
}

// Written over an older file of each wider mode: the older file keeps its
// bytes and mode while the new one is written, and the new one is 0600.
// Dropped, the older file stays as it was and no work file is left.
TEST_F(ArquivoPrivadoTest, WritingOverAnOlderFileKeepsNoWiderMode) {
    ASSERT_TRUE(pasta.isValid());
    for (const mode_t anterior : {0644, 0664, 0666, 0640, 0777}) {
        SCOPED_TRACE(anterior);
        for (const bool concluido : {true, false}) {
            gravar(alvo(), "anterior\r\n");
            ASSERT_TRUE(definirModo(alvo(), anterior));
            {
                ArquivoPrivado a(alvo());
                ASSERT_TRUE(a.abrir());
                EXPECT_EQ(modoArquivo(trabalho(pasta.path(), nome)), 0600);
                a.arquivo().write("novo\r\n");
                EXPECT_EQ(ler(alvo()), QByteArray("anterior\r\n"));
                EXPECT_EQ(modoArquivo(alvo()), static_cast<int>(anterior));
                if (concluido) ASSERT_TRUE(a.concluir());
            }
            EXPECT_EQ(ler(alvo()), concluido ? QByteArray("novo\r\n") : QByteArray("anterior\r\n"));
            EXPECT_EQ(modoArquivo(alvo()), concluido ? 0600 : static_cast<int>(anterior));
            EXPECT_EQ(arquivos(pasta.path()), QStringList{nome});
        }
    }
}

// A name that is a link: the file it names is replaced, 0600, and the link stays.
TEST_F(ArquivoPrivadoTest, ThroughALinkTheFileItNamesIsReplaced) {
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("real")));
    const QString real = pasta.filePath(QStringLiteral("real/") + nome);
    gravar(real, "anterior\r\n");
    ASSERT_TRUE(definirModo(real, 0644));
    ASSERT_TRUE(QFile::link(real, alvo()));
    ArquivoPrivado a(alvo());
    ASSERT_TRUE(a.abrir());
    a.arquivo().write("novo\r\n");
    ASSERT_TRUE(a.concluir());
    EXPECT_TRUE(QFileInfo(alvo()).isSymLink());
    EXPECT_EQ(ler(real), QByteArray("novo\r\n"));
    EXPECT_EQ(modoArquivo(real), 0600);
    EXPECT_EQ(arquivos(pasta.filePath(QStringLiteral("real"))), QStringList{nome});
}

}  // namespace
