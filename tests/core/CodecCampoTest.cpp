/*
 * Tests the fixed-width field codec. AcrescentarCampo appends a value as the text of one field of
 * a given kind and width, LerCampo turns such text back into a value, and ErroCampo reports a
 * refusal with a reason, a number and the offending text. Kinds are chosen by the letters
 * letrasTipoCampo gives them. The cases cover writing, refusals, reading, and round trips read
 * with another kind. They also cover numeric rounding checked against the money helpers, and a
 * typed row-column path that must match the generic value path exactly.
 */
#include "core/rules/CodecCampo.h"

#include "core/rules/CampoLinha.h"
#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/Win1252.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

using namespace kvo;

namespace {

// The kind of those letters on the files ("A", "DB").
TipoCampo tipoDe(const QString& letras) {
    // Searches the nine kinds for the one whose letters match. Unknown letters fail the test but
    // return Texto, so the case still runs.
    for (const TipoCampo t : {TipoCampo::Texto, TipoCampo::Numero, TipoCampo::Dinheiro, TipoCampo::Aliquota,
                              TipoCampo::Data, TipoCampo::DataHora, TipoCampo::Inteiro16, TipoCampo::Inteiro32,
                              TipoCampo::Real})
        if (letras == QLatin1String(letrasTipoCampo(t))) return t;
    ADD_FAILURE() << "no kind " << letras.toStdString();
    return TipoCampo::Texto;
}
TipoCampo tipoDe(const char* letras) { return tipoDe(QString::fromLatin1(letras)); }

// The field text of a value alone: what the writers append to a line.
QString formatar(const QVariant& valor, const QString& tipo, quint8 largura) {
    QString campo;
    // Starting from empty text leaves only the field that was appended.
    AcrescentarCampo(campo, valor, tipoDe(tipo), largura);
    return campo;
}
const QDate kData(2005, 3, 7);
const QDateTime kInstante(kData, QTime(14, 5, 9));
}  // namespace

TEST(CodecCampo, Escrita) {
    struct Caso { QVariant valor; const char* tipo; int largura; QString campo; };
    // Text is trimmed and then right-aligned with blanks; a null or empty value fills the width
    // with blanks. N pads the whole number with zeros and puts the sign before them, so -42 at
    // width 5 takes six characters, and a wider number is not cut. M writes centavos without a
    // separator, so 1234.5 becomes 123450, padded to 00123450. % writes hundredths, so 2.5 becomes
    // 0250. Dates come out as day/month/year whatever the width.
    const Caso casos[] = {
        {QStringLiteral("ab"), "A", 6, QStringLiteral("    ab")},
        {QStringLiteral(" ab "), "A", 6, QStringLiteral("    ab")},
        // Each line break and tab is one blank and the text goes on: a record never breaks in two.
        {QStringLiteral(" um \r\ndois"), "A", 9, QStringLiteral(" um  dois")},
        {QStringLiteral("a\rb"), "A", 4, QStringLiteral(" a b")},
        {QStringLiteral("a\nb\tc"), "A", 6, QStringLiteral(" a b c")},
        {QStringLiteral("a\n\rb"), "A", 4, QStringLiteral("a  b")},
        {QStringLiteral("um\r\n"), "A", 4, QStringLiteral("  um")},
        {QVariant(), "A", 6, QStringLiteral("      ")},
        {QStringLiteral(""), "A", 6, QStringLiteral("      ")},
        {QStringLiteral("ção"), "A", 5, QStringLiteral("  ção")},  // one byte per letter
        {QStringLiteral("abcdef"), "A", 6, QStringLiteral("abcdef")},
        {42, "A", 4, QStringLiteral("  42")},
        {12.5, "A", 5, QStringLiteral(" 12,5")},
        {42, "N", 5, QStringLiteral("00042")},
        {-42, "N", 5, QStringLiteral("-00042")},
        {123456, "N", 5, QStringLiteral("123456")},
        {2.5, "N", 5, QStringLiteral("00003")},
        {-2.5, "N", 5, QStringLiteral("-00003")},
        {QVariant(), "N", 5, QStringLiteral("     ")},
        {1234.5, "M", 8, QStringLiteral("00123450")},
        {0.125, "M", 8, QStringLiteral("00000012")},  // exact ties go to the even centavo
        {0.375, "M", 8, QStringLiteral("00000038")},
        {2.675, "M", 8, QStringLiteral("00000268")},
        {1.005, "M", 8, QStringLiteral("00000100")},
        {-12.34, "M", 8, QStringLiteral("-0001234")},
        {-0.125, "M", 8, QStringLiteral("-0000012")},
        {1234567.89, "M", 8, QStringLiteral("123456789")},
        {0, "M", 8, QStringLiteral("00000000")},
        {QVariant(), "M", 8, QStringLiteral("        ")},
        {5, "%", 4, QStringLiteral("0500")},
        {2.5, "%", 4, QStringLiteral("0250")},
        {0.125, "%", 4, QStringLiteral("0013")},  // a half away from zero
        {0.105, "%", 4, QStringLiteral("0011")},
        {-0.125, "%", 4, QStringLiteral("-0013")},
        {QVariant(), "%", 4, QStringLiteral("    ")},
        {kData, "D", 8, QStringLiteral("07/03/2005")},
        {QStringLiteral("2005-03-07"), "D", 10, QStringLiteral("07/03/2005")},
        {kInstante, "D", 10, QStringLiteral("07/03/2005")},
        {QVariant(), "D", 10, QStringLiteral("          ")},
        {kInstante, "T", 19, QStringLiteral("07/03/2005 14:05:09")},
        {QStringLiteral("2005-03-07 14:05:09"), "T", 0, QStringLiteral("07/03/2005 14:05:09")},
        {kData, "T", 19, QStringLiteral("07/03/2005 00:00:00")},
        // The reading kinds write nothing.
        {QStringLiteral("x"), "L", 10, QString()},
        {QVariant(), "DB", 10, QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(formatar(c.valor, QString::fromLatin1(c.tipo), quint8(c.largura)), c.campo)
            << c.tipo << " " << qPrintable(c.valor.toString());
}

TEST(CodecCampo, TextoMaiorQueOCampoFalha) {
    try {
        // The blanks are trimmed before the check, so the seven letters left exceed width 6. The
        // error carries the trimmed text and the width.
        formatar(QStringLiteral("  abcdefg  "), QStringLiteral("A"), 6);
        FAIL() << "no error";
    } catch (const ErroCampo& e) {
        EXPECT_EQ(e.motivo(), ErroCampo::Motivo::TextoLongo);
        EXPECT_EQ(e.numero(), 5);
        EXPECT_EQ(e.valor(), QStringLiteral("abcdefg"));
        EXPECT_EQ(e.largura(), 6);
    }
    // Each accented letter counts as one, so seven letters also overflow a width of six.
    EXPECT_THROW(formatar(QStringLiteral("çãoçãoç"), QStringLiteral("A"), 6), ErroCampo);
    // A value that is no number or no date is refused, not written as garbage.
    for (const char* tipo : {"N", "M", "%", "D", "T"}) {
        try {
            // abc parses as neither a number nor a date, so every numeric and date kind gives
            // ValorInvalido.
            formatar(QStringLiteral("abc"), QString::fromLatin1(tipo), 8);
            ADD_FAILURE() << tipo;
        } catch (const ErroCampo& e) {
            EXPECT_EQ(e.motivo(), ErroCampo::Motivo::ValorInvalido) << tipo;
        }
    }
}

TEST(CodecCampo, Leitura) {
    struct Caso { const char* tipo; QString campo; QVariant valor; };
    // M reads centavos and accepts a comma, so 12,5 is 0.125; a dot or a letter gives null. %
    // reads hundredths, so 0013 is 0.13. A drops quotes and apostrophes and then trims, and an
    // empty result is null. D and T come back as trimmed text.
    const Caso casos[] = {
        {"M", QStringLiteral("00123450"), 1234.5},
        {"M", QStringLiteral("-0001234"), -12.34},
        {"M", QStringLiteral("        "), QVariant()},
        {"M", QStringLiteral("000000"), 0.0},
        {"M", QStringLiteral("12,5"), 0.125},
        {"M", QStringLiteral("1.5"), QVariant()},
        {"M", QStringLiteral("12a"), QVariant()},
        {"%", QStringLiteral("0500"), 5.0},
        {"%", QStringLiteral("0013"), 0.13},
        {"%", QStringLiteral("    "), QVariant()},
        {"I", QStringLiteral("0012"), 12},
        {"I", QStringLiteral(" -12 "), -12},
        {"I", QStringLiteral("12,5"), 12},  // a fraction goes to the even whole number
        {"I", QStringLiteral("13,5"), 14},
        {"I", QStringLiteral("-32768"), -32768},
        {"L", QStringLiteral("000000123"), 123},
        {"L", QStringLiteral("2147483647"), 2147483647},
        {"L", QStringLiteral("         "), QVariant()},
        {"DB", QStringLiteral("12,5"), 12.5},
        {"DB", QStringLiteral("+7"), 7.0},
        {"DB", QStringLiteral("-"), QVariant()},
        {"A", QStringLiteral("  O'Brien  "), QStringLiteral("OBrien")},
        {"A", QStringLiteral("  \"x\" "), QStringLiteral("x")},
        {"A", QStringLiteral("     "), QVariant()},
        {"A", QStringLiteral("'\""), QVariant()},
        {"D", QStringLiteral("07/03/2005"), QStringLiteral("07/03/2005")},
        {"D", QStringLiteral("          "), QVariant()},
        {"T", QStringLiteral(" 07/03/2005 14:05:09"), QStringLiteral("07/03/2005 14:05:09")},
    };
    for (const auto& c : casos) {
        const QVariant lido = LerCampo(tipoDe(c.tipo), c.campo);
        EXPECT_EQ(lido.isNull(), c.valor.isNull()) << c.tipo << " [" << qPrintable(c.campo) << "]";
        if (c.valor.isNull()) continue;
        // A double must also come back as a double. Integers are compared through toLongLong, so
        // the integer width that was read does not matter.
        if (c.valor.typeId() == QMetaType::Double) {
            EXPECT_EQ(lido.typeId(), QMetaType::Double) << c.tipo;
            EXPECT_DOUBLE_EQ(lido.toDouble(), c.valor.toDouble()) << c.tipo << " " << qPrintable(c.campo);
        } else if (c.valor.typeId() == QMetaType::Int) {
            EXPECT_EQ(lido.toLongLong(), c.valor.toLongLong()) << c.tipo << " " << qPrintable(c.campo);
        } else {
            EXPECT_EQ(lido.toString(), c.valor.toString()) << c.tipo;
        }
    }
    // "N" is written only.
    const QVariant vazio = LerCampo(TipoCampo::Numero, QStringLiteral("123"));
    EXPECT_TRUE(ehVazio(vazio));
    EXPECT_FALSE(vazio.isNull());
    EXPECT_FALSE(ehVazio(LerCampo(TipoCampo::Texto, QStringLiteral("   "))));
}

TEST(CodecCampo, LeituraForaDaFaixaFalha) {
    struct Caso { const char* tipo; const char* campo; };
    const Caso casos[] = {{"%", "32768"}, {"%", "-32769"}, {"I", "40000"}, {"I", "32767,5"},
                          {"L", "2147483648"}, {"L", "-2147483649"}};
    for (const auto& c : casos) {
        try {
            LerCampo(tipoDe(c.tipo), QString::fromLatin1(c.campo));
            ADD_FAILURE() << c.tipo << " " << c.campo;
        } catch (const ErroCampo& e) {
            EXPECT_EQ(e.motivo(), ErroCampo::Motivo::Estouro);
            // An overflow carries number 6 and the raw field text, not the parsed value.
            EXPECT_EQ(e.numero(), 6);
            EXPECT_EQ(e.valor(), QString::fromLatin1(c.campo));
        }
    }
}

TEST(CodecCampo, IdaEVoltaNaLargura) {
    struct Caso { QVariant valor; const char* escrita; const char* leitura; int largura; };
    const Caso casos[] = {
        {QStringLiteral("Razão Social Ltda"), "A", "A", 100},
        {QVariant(), "A", "A", 100},
        {123456789, "N", "L", 9},
        {4242, "N", "I", 6},
        {1234.56, "M", "M", 15},
        {-12.34, "M", "M", 8},
        {QVariant(), "M", "M", 15},
        {2.5, "%", "%", 4},
        {QStringLiteral("07/03/2005"), "D", "D", 10},
        {QStringLiteral("07/03/2005 14:05:09"), "T", "T", 19},
        {9.75, "N", "DB", 5},
    };
    for (const auto& c : casos) {
        const QString campo = formatar(c.valor, QString::fromLatin1(c.escrita), quint8(c.largura));
        // The width is counted in Windows-1252 bytes, so the accented name must still fill exactly
        // 100.
        EXPECT_EQ(win1252::codificar(campo).size(), c.largura) << c.escrita;
        const QVariant lido = LerCampo(tipoDe(c.leitura), campo);
        if (c.valor.isNull()) {
            EXPECT_TRUE(lido.isNull()) << c.escrita;
        } else if (QString::fromLatin1(c.escrita) == QLatin1String("N") && c.valor.typeId() == QMetaType::Double) {
            // 9.75 is written as 00010, so DB reads it back as 10.
            EXPECT_DOUBLE_EQ(lido.toDouble(), 10.0);  // written whole, a half away from zero
        } else if (c.valor.typeId() == QMetaType::QString) {
            EXPECT_EQ(lido.toString(), c.valor.toString()) << c.escrita;
        } else {
            EXPECT_DOUBLE_EQ(lido.toDouble(), c.valor.toDouble()) << c.escrita;
        }
    }
    // Every amount in centavos comes back as written, positive or negative.
    QRandomGenerator gerador(1234);
    // The generator is seeded, so the same 500 amounts repeat on every run. They span -1000000000
    // to 999999999 centavos; for example, -1000000000 is -10000000.00, still within 15 characters.
    for (int i = 0; i < 500; ++i) {
        const qint64 centavos = qint64(gerador.bounded(2000000000)) - 1000000000;
        const double valor = double(centavos) / 100.0;
        const QString campo = formatar(valor, QStringLiteral("M"), 15);
        ASSERT_EQ(campo.size(), 15) << valor;
        // The values must be exactly equal as doubles, so no round trip may drift by a centavo.
        EXPECT_EQ(LerCampo(TipoCampo::Dinheiro, campo).toDouble(), valor) << qPrintable(campo);
    }
}

// The numeric kinds write the digits the money rules give: "M" the centavo
// to even, "%" the hundredth a half away from zero, "N" the whole number a
// half away from zero, each decided on the value's 15 significant digits.
// Amounts near a whole centavo, ties, long fractions and values near the
// largest a field takes.
TEST(CodecCampo, NumerosComoAsRegrasDoDinheiro) {
    // Fixed edge cases come first: ties at the centavo, long fractions, tiny values and amounts
    // close to the 15-digit limit.
    std::vector<double> valores = {0.125, 2.675, 1.005, 0.005, 0.015, 0.045, 1234567.125, 9.995, 10.5, 0.5,
                                   2.5, 3.5, 6.8525, 100.0049999, 1e-9, 99999999999.995, 123456789012.34};
    QRandomGenerator gerador(4321);
    for (int i = 0; i < 4000; ++i) {
        const double centavos = double(gerador.bounded(2000000000));
        // The four families take turns. The last one scales a fraction by 10 to the power of i mod
        // 13, up to 10^12.
        switch (i % 4) {
        case 0: valores.push_back(centavos / 100.0); break;                         // whole centavos
        case 1: valores.push_back((centavos * 10 + 5) / 1000.0); break;             // a tie at the third place
        case 2: valores.push_back(centavos / 100.0 * 0.05); break;                  // an ISS of an amount
        default: valores.push_back(gerador.generateDouble() * std::pow(10.0, i % 13)); break;
        }
    }
    // Left-pads with zeros to 15 characters. Every value here is non-negative, so no sign has to
    // be placed.
    const auto preenchido = [](QString t) { return QString(15 - t.size(), QLatin1Char('0')) + t; };
    for (const double v : valores) {
        // The expected M text is rounded to even at two places first, then formatted with a comma
        // that is removed, leaving centavo digits. % formats the value directly, and N formats it
        // with no decimals.
        const QString m = preenchido(formatarNumero(arredondarPar(v, 2), QStringLiteral("0.00")).remove(QLatin1Char(',')));
        const QString pc = preenchido(formatarNumero(v, QStringLiteral("0.00")).remove(QLatin1Char(',')));
        const QString n = preenchido(formatarNumero(v, QStringLiteral("0")));
        EXPECT_EQ(formatar(v, QStringLiteral("M"), 15), m) << qPrintable(QString::number(v, 'g', 17));
        EXPECT_EQ(formatar(v, QStringLiteral("%"), 15), pc) << qPrintable(QString::number(v, 'g', 17));
        EXPECT_EQ(formatar(v, QStringLiteral("N"), 15), n) << qPrintable(QString::number(v, 'g', 17));
    }
}

// A column read typed from a streaming row gives the very bytes, or the very
// failure, of its generic value: every storage class of the engine against
// every kind, in and out of the fast paths.
TEST(CodecCampo, ColunaTipadaComoValorGenerico) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A database in a temporary folder gives the engine a place to evaluate the expressions below.
    const auto db = Database::open(pasta.filePath("t.db"), kvo::test::kChaveTeste, Database::Mode::Create);
    // Each entry is an SQL expression: null, integers down to the 64-bit minimum, reals, text with
    // blanks, line breaks and accents, valid and invalid dates, and blobs. There are 40 in all.
    const char* valores[] = {
        "NULL", "42", "-42", "0", "123456", "99999999999999", "999999999999999", "1000000000000000",
        "-9223372036854775808", "2.5", "-2.5", "1234.5", "0.125", "2.675", "1.005", "-0.125", "-0.001", "1e20",
        "1e-9", "'ab'", "' ab '", "' um ' || char(13, 10) || 'dois'", "'a' || char(13) || 'b'", "''", "'ção'",
        "'abcdef'", "'  abcdefghijklmnopq  '", "'2005-03-07'", "' 2005-03-07 '", "'2005-03-07' || char(9)",
        "char(160) || '2005-03-07'", "'2005-02-30'", "'0999-01-01'", "'2005-03-07 14:05:09'", "'07/03/2005'",
        "'abc'", "'12,5'", "' 42 '", "x'414243'", "x''"};
    QStringList colunas;
    for (const char* v : valores) colunas << QString::fromLatin1(v);
    // Whatever the field brings, as text: its line or its failure.
    const auto resultado = [](auto&& acrescentar) {
        QString linha = QStringLiteral("L");
        try {
            acrescentar(linha);
            return linha;
        } catch (const ErroCampoLinha& e) {
            return QStringLiteral("erro: ") + e.texto() + QStringLiteral(" | ") + linha;
        }
    };
    int comparados = 0;
    // A SELECT with no FROM yields one row, whose columns are the 40 expressions.
    db->forEachRow(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")), [&](const RowView& row) {
        for (int i = 0; i < row.columnCount(); ++i)
            for (const char* tipo : {"A", "N", "M", "%", "D", "T", "I"})
                for (const int largura : {1, 4, 10, 18, 19}) {
                    // Both paths get the same kind, width and labels; they differ only in passing
                    // the generic value rather than the row and column index.
                    const QString generico = resultado([&](QString& l) {
                        AcrescentarCampoLinha(l, row.value(i), tipoDe(tipo), largura, "c", QStringLiteral("H10"));
                    });
                    const QString tipado = resultado([&](QString& l) {
                        AcrescentarCampoLinha(l, row, i, tipoDe(tipo), largura, "c", QStringLiteral("H10"));
                    });
                    EXPECT_EQ(tipado, generico) << valores[i] << " " << tipo << " " << largura;
                    ++comparados;
                }
    });
    // One row times 40 columns, 7 kinds and 5 widths gives 1400, which shows that every
    // combination ran.
    EXPECT_EQ(comparados, static_cast<int>(std::size(valores)) * 7 * 5);
}
