#include "platform/Win1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvo;

TEST(Win1252, RoundTripsByteExact) {
    const QString texto = QString::fromUtf8("São Paulo – ção €");
    const QByteArray bytes = win1252::codificar(texto);
    EXPECT_EQ(bytes, QByteArray("S\xE3o Paulo \x96 \xE7\xE3o \x80"));
    EXPECT_EQ(bytes.size(), texto.size());
    EXPECT_EQ(win1252::decodificar(bytes), texto);
}

TEST(Win1252, UnmappableBecomesQuestionMark) {
    EXPECT_EQ(win1252::codificar(QString::fromUtf8("a→b中")), QByteArray("a?b?"));
}

// What a file can carry: every character the code page has a byte for,
// but the five bytes it leaves undefined, which the readers refuse.
TEST(Win1252, CaracteresQueUmArquivoLeva) {
    for (char16_t c : {u'A', u'\t', u'ç', u'ã', u'º', u'\u20AC', u'\u0152', u'\u2122', u'ÿ'})
        EXPECT_TRUE(win1252::representavel(QChar(c))) << int(c);
    for (char16_t c : {u'\u0150', u'\u0081', u'\u009D', u'\u0085', u'\u2192', u'\u4E2D', char16_t(0xD83D), char16_t(0xDE00)})
        EXPECT_FALSE(win1252::representavel(QChar(c))) << int(c);
    EXPECT_EQ(win1252::primeiroNaoRepresentavel(u""), -1);
    EXPECT_EQ(win1252::primeiroNaoRepresentavel(u"ação € º"), -1);
    EXPECT_EQ(win1252::primeiroNaoRepresentavel(u"Ação Őrs"), 5);
    EXPECT_EQ(win1252::primeiroNaoRepresentavel(u"ab\U0001F600"), 2);
}

TEST(Win1252, UpperCaseByCodePageLetters) {
    EXPECT_EQ(win1252::maiusculas(QString::fromUtf8("ação çé ÿ ß µ")), QString::fromUtf8("AÇÃO ÇÉ Ÿ ß µ"));
}

TEST(Win1252, LinesEndAtCrLfOrLoneCr) {
    EXPECT_EQ(win1252::separarLinhas("a\r\nb\rc\r\n"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(win1252::separarLinhas("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(win1252::separarLinhas("x\ny"), QStringList({"x\ny"}));
    EXPECT_TRUE(win1252::separarLinhas("").isEmpty());
}

TEST(Win1252, WritesCrLfAndReadsBack) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath("t.txt");
    ASSERT_TRUE(win1252::gravarLinhas(caminho, {QString::fromUtf8("ção"), "2"}));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xE7\xE3o\r\n2\r\n"));
    QStringList linhas;
    ASSERT_TRUE(win1252::lerLinhas(caminho, linhas));
    EXPECT_EQ(linhas, QStringList({QString::fromUtf8("ção"), "2"}));
    EXPECT_FALSE(win1252::gravarLinhas(dir.filePath("nao/existe/t.txt"), {"x"}));
}
