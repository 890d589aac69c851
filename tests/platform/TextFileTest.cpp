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

// Each letter becomes its one-character capital only where the code page
// has it: the text keeps its width and every character a file carries.
TEST(Win1252, MaiusculasDoCodigo) {
    const struct {
        const char16_t* entrada;
        const char16_t* esperado;
    } casos[] = {
        {u"abc xyz 09 -/", u"ABC XYZ 09 -/"},
        {u"àáâãäåæç", u"ÀÁÂÃÄÅÆÇ"},
        {u"èéêëìíîï", u"ÈÉÊËÌÍÎÏ"},
        {u"ðñòóôõöø", u"ÐÑÒÓÔÕÖØ"},
        {u"ùúûüýþ", u"ÙÚÛÜÝÞ"},
        {u"ÿ š œ ž", u"Ÿ Š Œ Ž"},  // ÿ š œ ž: capitals at 0x9F, 0x8A, 0x8C, 0x8E
        {u"µ", u"µ"},  // µ: its capital is the Greek Mu
        {u"ß", u"ß"},  // ß: no one-character capital
        {u"ƒ", u"ƒ"},  // ƒ: its capital is not in the code page
        {u"ªº", u"ªº"},  // ª º: no case
        {u"÷ ×", u"÷ ×"},  // signs
        {u"ő", u"ő"},  // a letter the code page lacks stays, for the check to name
        {u"série µ1", u"SÉRIE µ1"},
        {u"ação çé ÿ ß µ", u"AÇÃO ÇÉ Ÿ ß µ"},
    };
    for (const auto& c : casos) {
        const QString entrada = QString::fromUtf16(c.entrada);
        const QString r = win1252::maiusculas(entrada);
        EXPECT_EQ(r, QString::fromUtf16(c.esperado)) << entrada.toStdString();
        EXPECT_EQ(r.size(), entrada.size());
    }
    // Over the whole code page: a capital of a character it has is one it has.
    for (int b = 0x20; b < 0x100; ++b) {
        const QString c = win1252::decodificar(QByteArray(1, static_cast<char>(b)));
        if (!win1252::representavel(c.at(0))) continue;
        const QString r = win1252::maiusculas(c);
        ASSERT_EQ(r.size(), 1);
        EXPECT_TRUE(win1252::representavel(r.at(0))) << b;
        if (r != c) EXPECT_EQ(r, c.toUpper()) << b;
    }
}

// The five bytes the code page leaves undefined: one list, their decoded
// code points found in a line read from a file.
TEST(Win1252, BytesIndefinidos) {
    int indefinidos = 0;
    for (int b = 0; b < 0x100; ++b) {
        const bool indefinido = win1252::byteIndefinido(static_cast<unsigned char>(b));
        indefinidos += indefinido;
        const QString c = win1252::decodificar(QByteArray(1, static_cast<char>(b)));
        EXPECT_EQ(win1252::primeiroIndefinido(c), indefinido ? 0 : -1) << b;
        if (b >= 0x80) EXPECT_EQ(win1252::representavel(c.at(0)), !indefinido) << b;
    }
    EXPECT_EQ(indefinidos, 5);
    EXPECT_EQ(win1252::primeiroIndefinido(win1252::decodificar("L01\xC3\x81GUA \x9D")), 4);
}

// A character in a message: itself where it can be seen, its code where it
// cannot; a text shows its unseen characters the files lack by their codes.
TEST(Win1252, CaracteresNaMensagem) {
    const struct {
        QString caractere;
        QString nome;
    } casos[] = {
        {QStringLiteral("\u0150"), QStringLiteral("\"\u0150\"")},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\"\xF0\x9F\x98\x80\"")},
        {QStringLiteral("\u0081"), QStringLiteral("U+0081")},
        {QStringLiteral("\u0327"), QStringLiteral("U+0327")},
        {QStringLiteral("\u200B"), QStringLiteral("U+200B")},
        {QStringLiteral("\u2028"), QStringLiteral("U+2028")},
        {QStringLiteral("\u3000"), QStringLiteral("U+3000")},
        {QString(QChar(0xE000)), QStringLiteral("U+E000")},
        {QString(QChar(0xD83D)), QStringLiteral("U+D83D")},
    };
    for (const auto& c : casos) EXPECT_EQ(win1252::nomeCaractere(c.caractere), c.nome);
    EXPECT_EQ(win1252::textoParaMensagem(u"\u00C3\u0081GUA\u00A0\u0150 a\u0327"),
              QStringLiteral("\u00C3<U+0081>GUA\u00A0\u0150 a<U+0327>"));
}

// A text is composed before it is judged: Portuguese pasted as base letters
// and combining marks is the code page's own letters.
TEST(Win1252, TextoComposto) {
    EXPECT_EQ(win1252::composto(QStringLiteral("Ac\u0327a\u0303o")), QStringLiteral("A\u00E7\u00E3o"));
    EXPECT_EQ(win1252::composto(QStringLiteral("e\u0301 E\u0300 o\u0302 u\u0308")),
              QStringLiteral("\u00E9 \u00C8 \u00F4 \u00FC"));
    EXPECT_EQ(win1252::composto(QStringLiteral("i\u0327")), QStringLiteral("i\u0327"));  // no composed letter
    EXPECT_EQ(win1252::composto(QStringLiteral("plain")), QStringLiteral("plain"));
}

// The pass that encodes a line answers where the first character stands
// that a line cannot carry, and writes the bytes acrescentar writes.
TEST(Win1252, LinhaCodificadaEJulgada) {
    const struct {
        QString linha;
        QByteArray bytes;  // what the file carries
        qsizetype recusado;
    } casos[] = {
        {QStringLiteral("L0001 texto comum"), "L0001 texto comum", -1},
        {QStringLiteral("Lação € ™ ÿ"), "La\xE7\xE3o \x80 \x99 \xFF", -1},
        {QStringLiteral("Lab\tc"), "Lab\tc", 3},
        {QStringLiteral("Lab\nc\u0150"), "Lab\nc?", 3},
        {QStringLiteral("L\x7F"), "L\x7F", 1},
        {QStringLiteral("Labc\u0150\n"), "Labc?\n", 4},
        {QStringLiteral("La\u0081"), "La\x81", 2},
        {QStringLiteral("L") + QString::fromUtf8("\xF0\x9F\x98\x80"), "L??", 1},
        {QString(300, QLatin1Char('x')) + QStringLiteral("\r"), QByteArray(300, 'x') + "\r", 300},
    };
    for (const auto& c : casos) {
        QByteArray linha("antes");
        EXPECT_EQ(win1252::acrescentarLinha(linha, c.linha), c.recusado) << c.linha.toStdString();
        EXPECT_EQ(linha, "antes" + c.bytes) << c.linha.toStdString();
    }
}

// A line saved as UTF-8 reads whole as UTF-8 with a character of the code
// page among its multi-byte ones; Windows-1252 text that reads whole as
// UTF-8 does so as characters the code page lacks.
TEST(Win1252, LinhaSalvaEmUtf8) {
    const struct {
        const char* nome;
        QByteArray bytes;
        bool utf8;
        qsizetype caracteres;  // of the UTF-8 reading, when it is one
    } casos[] = {
        {"accents saved as UTF-8", QString::fromUtf8("JOSÉ AÇÃO").toUtf8(), true, 9},
        {"a sign saved as UTF-8", QString::fromUtf8("Total €").toUtf8(), true, 7},
        {"UTF-8 with a character the code page lacks too", QString::fromUtf8("Açaí \xF0\x9F\x98\x80").toUtf8(), true, 6},
        {"a byte-order mark before plain text", "\xEF\xBB\xBF" "CNAE", true, 4},
        {"Windows-1252 capital before a no-break space", "JOS\xC9\xA0SILVA", false, 0},
        {"Windows-1252 capital before a typographic quote", "CAF\xC9\x94", false, 0},
        {"Windows-1252 accents", "A\xC7\xC3O", false, 0},
        {"plain text", "CNAE 2.3", false, 0},
        {"a sequence cut at the end", "JOS\xC3", false, 0},
        {"a longer form of a plain letter", "\xE0\x81\x81", false, 0},
        {"a character the code page lacks alone", QString::fromUtf8("\u0150").toUtf8(), false, 0},
    };
    for (const auto& c : casos) {
        qsizetype caracteres = -1;
        EXPECT_EQ(win1252::lidoComoUtf8(c.bytes, &caracteres), c.utf8) << c.nome;
        if (c.utf8) EXPECT_EQ(caracteres, c.caracteres) << c.nome;
    }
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

// A read that fails once the file is open gives no lines and says why, as
// a file that does not open does.
TEST(Win1252, ReadFailureAfterOpeningIsReported) {
    QStringList linhas{QStringLiteral("anterior")};
    QString erro;
    // The process's own memory opens for reading, and its first page cannot be read.
    EXPECT_FALSE(win1252::lerLinhas(QStringLiteral("/proc/self/mem"), linhas, &erro));
    EXPECT_TRUE(linhas.isEmpty());
    EXPECT_FALSE(erro.isEmpty());

    QTemporaryDir dir;
    erro.clear();
    linhas = QStringList{QStringLiteral("anterior")};
    EXPECT_FALSE(win1252::lerLinhas(dir.filePath(QStringLiteral("falta.txt")), linhas, &erro));
    EXPECT_TRUE(linhas.isEmpty());
    EXPECT_FALSE(erro.isEmpty());
}
