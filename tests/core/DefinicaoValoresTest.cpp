#include "core/rules/Aliquota.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/ISSDocumento.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/ValorArmazenado.h"
#include "core/rules/ValorMonetario.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cmath>
#include <limits>
#include <random>

namespace kvo {
namespace {

TEST(DefinicaoAliquota, HundredthsOfWhatTheFilesCarry) {
    const struct {
        double aliquota;
        std::optional<int> centesimos;
    } casos[] = {
        {0, 0},        {2, 200},          {3.45, 345},   {2.35, 235},          {99.99, 9999},
        {100, {}},     {99.995, {}},      {2.345, {}},   {-0.01, {}},          {-0.0, 0},
        {1e300, {}},   {std::numeric_limits<double>::quiet_NaN(), {}},
    };
    for (const auto& c : casos) EXPECT_EQ(aliquota::centesimos(c.aliquota), c.centesimos) << c.aliquota;
}

// The rate withheld from a provider of the Simples Nacional: 2,00 to 5,00 %,
// as a grid reads it and as a file's four digits of hundredths give it.
TEST(DefinicaoAliquota, TheSimplesRangeIsTwoToFive) {
    const struct {
        double aliquota;
        bool naFaixa;
    } casos[] = {
        {1.99, false}, {2, true},     {3.45, true},  {5, true},  {5.01, false},
        {0, false},    {199 / 100.0, false}, {200 / 100.0, true}, {500 / 100.0, true}, {501 / 100.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : casos) EXPECT_EQ(aliquota::naFaixaSimples(c.aliquota), c.naFaixa) << c.aliquota;
    EXPECT_EQ(aliquota::sqlForaDaFaixaSimples(QStringLiteral("pcAliquotaISS")),
              QStringLiteral("(pcAliquotaISS < 2 OR pcAliquotaISS > 5)"));
}

// A box shows what is stored: one decimal for a rate of the table, every
// further decimal the value holds; and the text read back is the value.
TEST(DefinicaoAliquota, ABoxShowsTheStoredRateAndReadsItBack) {
    const struct {
        double aliquota;
        int casasMinimas;
        const char* texto;
    } casos[] = {
        {5, 1, "5,0"},       {2, 2, "2,00"},        {2.35, 1, "2,35"},     {2.35, 2, "2,35"},
        {99.99, 1, "99,99"}, {2.4, 1, "2,4"},       {2.345, 1, "2,345"},   {2.345, 2, "2,345"},
        {0, 1, "0,0"},       {150, 1, "150,0"},     {0.1 + 0.2, 1, "0,30000000000000004"},
    };
    for (const auto& c : casos) {
        const QString t = aliquota::texto(c.aliquota, c.casasMinimas);
        EXPECT_EQ(t, QString::fromUtf8(c.texto)) << c.aliquota;
        const auto lida = aliquota::ler(t);
        ASSERT_TRUE(lida) << t.toStdString();
        EXPECT_EQ(*lida, c.aliquota) << t.toStdString();  // exactly, not to a decimal
    }
    // A rate of four integer digits no file carries shows grouped, and is no
    // rate to read: only an untouched box keeps it (intocada).
    EXPECT_EQ(aliquota::texto(1234.5), QStringLiteral("1.234,5"));
    EXPECT_FALSE(aliquota::ler(QStringLiteral("1.234,5")));
    EXPECT_EQ(aliquota::texto(QVariant()), QString());
    EXPECT_EQ(aliquota::texto(QVariant(QStringLiteral("2,350"))), QStringLiteral("2,35"));  // typed, not stored yet
}

TEST(DefinicaoAliquota, WhatATypedRateMayBe) {
    const struct {
        const char* texto;
        std::optional<double> valor;
    } casos[] = {
        {"4", 4.0},    {"2,79", 2.79},  {"5,0", 5.0},   {",5", 0.5},     {"5,", 5.0},    {" 2,35 ", 2.35},
        // A keypad's decimal point is the decimal it means, never thousands.
        {"2.5", 2.5},  {"4.75", 4.75},  {".5", 0.5},    {"5.", 5.0},     {"2.345", 2.345}, {"1.000", 1.0},
        {"", {}},      {",", {}},       {".", {}},      {"-1", {}},      {"2,3,5", {}},  {"2.3.5", {}},
        {"2.3,5", {}}, {"a", {}},       {"1e2", {}},    {"+3", {}},      {"0x5", {}},    {"inf", {}},
        {"nan", {}},   {"2 5", {}},     {"\xd9\xa3", {}},  // an Arabic-Indic digit
    };
    for (const auto& c : casos) EXPECT_EQ(aliquota::ler(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

TEST(DefinicaoAliquota, ABoxLeftAsItShowsTheStoredRateIsUntouched) {
    EXPECT_TRUE(aliquota::intocada(QStringLiteral("2,35"), QVariant(2.35)));
    EXPECT_TRUE(aliquota::intocada(QStringLiteral("8,0"), QVariant(8.0)));
    EXPECT_TRUE(aliquota::intocada(QStringLiteral("2,345"), QVariant(2.345)));
    EXPECT_FALSE(aliquota::intocada(QStringLiteral("2,4"), QVariant(2.35)));
    EXPECT_FALSE(aliquota::intocada(QStringLiteral("8"), QVariant(8.0)));  // retyped: judged again
    EXPECT_FALSE(aliquota::intocada(QStringLiteral(""), QVariant()));      // a new row has no stored rate
}

// A stored rate of a third decimal is mended by typing it again to two:
// either neighbour stands, any other rate, or a stored rate the files carry
// already, is for the list to judge.
TEST(DefinicaoAliquota, AStoredThirdDecimalRetypedToTwoIsItsMend) {
    const struct {
        double digitada;
        QVariant gravada;
        bool mend;
    } casos[] = {
        {2.35, 2.345, true},  {2.34, 2.345, true},  {5.56, 5.555, true}, {5.55, 5.555, true},
        {2.33, 2.345, false}, {2.36, 2.345, false}, {2.345, 2.345, false},  // still three decimals
        {2.35, 2.35, false},  {2.5, 2.5, false},    {2.35, QVariant(), false},
        {99.99, 99.994, true}, {0.0, 0.001, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(aliquota::redigitadaComDuasCasas(c.digitada, c.gravada), c.mend)
            << c.digitada << " / " << c.gravada.toString().toStdString();
}

TEST(DefinicaoValorMonetario, CentavosAndTheDocumentsRange) {
    EXPECT_EQ(valor_monetario::centavos(0.29), 29);
    EXPECT_EQ(valor_monetario::centavos(-1234.5), -123450);
    EXPECT_EQ(valor_monetario::centavos(999999999999.99), 99999999999999LL);
    EXPECT_FALSE(valor_monetario::centavos(1000.555));
    EXPECT_FALSE(valor_monetario::centavos(9999999999999999.99));  // not held to the centavo
    EXPECT_FALSE(valor_monetario::centavos(std::numeric_limits<double>::infinity()));
    // Rounded half away, as a box of two decimals shows it.
    EXPECT_EQ(valor_monetario::centavosArredondados(1000.555), 100056);
    EXPECT_EQ(valor_monetario::centavosArredondados(0.051 + 0.004), 6);
    EXPECT_EQ(valor_monetario::centavosArredondados(-10.125), -1013);
    // No figure stands for what is no finite number, nor past whole centavos.
    EXPECT_FALSE(valor_monetario::centavosArredondados(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(valor_monetario::centavosArredondados(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(valor_monetario::centavosArredondados(1e308));

    EXPECT_TRUE(valor_monetario::cabeNoDocumento(999999999999.99));
    EXPECT_FALSE(valor_monetario::cabeNoDocumento(1000000000000.0));  // 13 integer digits
    EXPECT_FALSE(valor_monetario::cabeNoDocumento(-0.01));
    EXPECT_FALSE(valor_monetario::cabeNoDocumento(20.005));

    EXPECT_TRUE(valor_monetario::cabeNaLargura(9999999999999.99, 15));
    EXPECT_FALSE(valor_monetario::cabeNaLargura(10000000000000.0, 15));
    EXPECT_TRUE(valor_monetario::cabeNaLargura(-999999999999.99, 15));
    EXPECT_FALSE(valor_monetario::cabeNaLargura(-9999999999999.99, 15));
}

TEST(DefinicaoValorMonetario, MonthsTotalOfTenLargestDocumentsFitsEleventhDoesNot) {
    double total = 0;
    for (int i = 0; i < 10; ++i) total += 999999999999.99;
    EXPECT_TRUE(valor_monetario::cabeNoTotalDoMes(total));
    EXPECT_FALSE(valor_monetario::cabeNoTotalDoMes(total + 999999999999.99));
    EXPECT_TRUE(valor_monetario::cabeNoTotalDoMes(9999999999999.99));
    EXPECT_FALSE(valor_monetario::cabeNoTotalDoMes(10000000000000.0));
}

// Every amount box and cell reads and shows an amount through these: what is
// typed is what is stored and shown, a third decimal is refused, never
// rounded away, and a stored amount shows as stored.
TEST(DefinicaoValorMonetario, TypedAmountsAreTakenWholeOrRefusedByReason) {
    using valor_monetario::Recusa;
    const struct {
        const char* digitado;
        std::optional<double> valor;
        Recusa motivo;
        const char* mostrado;
    } casos[] = {
        {"1.234,57", 1234.57, Recusa::Nenhuma, "1.234,57"},
        {"1234,5", 1234.5, Recusa::Nenhuma, "1.234,50"},
        {"", 0.0, Recusa::Nenhuma, "0,00"},
        {"999999999999,99", 999999999999.99, Recusa::Nenhuma, "999.999.999.999,99"},
        {"9999999999999,99", {}, Recusa::InteirosDemais, nullptr},
        {"1000,555", {}, Recusa::CasasDemais, nullptr},
        {"20,005", {}, Recusa::CasasDemais, nullptr},
        {"-5,00", {}, Recusa::Negativo, nullptr},
        {"12,3,4", {}, Recusa::NaoNumero, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        Recusa motivo = Recusa::Nenhuma;
        const auto v = valor_monetario::lerDigitado(QString::fromUtf8(c.digitado), &motivo);
        EXPECT_EQ(v, c.valor);
        EXPECT_EQ(motivo, c.motivo);
        if (v) {
            EXPECT_EQ(valor_monetario::textoCaixa(*v), QString::fromUtf8(c.mostrado));
            // What a box shows reads back as the very amount.
            EXPECT_EQ(valor_monetario::lerDigitado(valor_monetario::textoCaixa(*v)), v);
        } else {
            EXPECT_FALSE(valor_monetario::mensagemRecusa(QStringLiteral("Saldo Inicial"),
                                                         QString::fromUtf8(c.digitado), motivo)
                             .isEmpty());
        }
    }
}

TEST(DefinicaoValorMonetario, StoredAmountShowsAsStoredAndAnUntouchedBoxKeepsIt) {
    EXPECT_EQ(valor_monetario::textoCaixa(1000.555), "1.000,555");
    EXPECT_EQ(valor_monetario::textoCaixa(20.005), "20,005");
    // The box still showing what was stored keeps it exactly; typed, the
    // same text is refused.
    EXPECT_EQ(valor_monetario::lerCaixa(QStringLiteral("1.000,555"), 1000.555), 1000.555);
    EXPECT_FALSE(valor_monetario::lerCaixa(QStringLiteral("1.000,555"), QVariant()));
    EXPECT_EQ(valor_monetario::lerCaixa(QStringLiteral("1.000,55"), 1000.555), 1000.55);
    EXPECT_EQ(valor_monetario::mensagemRecusa(QStringLiteral("Saldo Inicial"), QStringLiteral("1000,555"),
                                              valor_monetario::Recusa::CasasDemais),
              "O valor \"1000,555\" do campo Saldo Inicial tem mais de 2 casas decimais. Digite o valor com até 2 "
              "casas decimais (centavos).");
}

// The one form a box writes an amount in, read back; any other form is no
// amount (a keypad's "." in "2.5" is refused, never read as 25).
TEST(DefinicaoValorMonetario, TheFormOfAShownAmount) {
    const struct {
        const char* texto;
        std::optional<double> valor;
    } casos[] = {
        {"1.234,56", 1234.56},   {"1234,56", 1234.56},  {" 12 ", 12.0},        {"", 0.0},
        {"-1,005", -1.005},      {",5", 0.5},           {"5,", 5.0},           {"1.234", 1234.0},
        {"12.345.678,90", 12345678.9},                  {"-0,00", 0.0},
        {"2.5", {}},             {"1.23", {}},          {"1.2.3", {}},         {"12.34,5", {}},
        {"+3", {}},              {"1e2", {}},           {"inf", {}},           {"nan", {}},
        {"0x10", {}},            {"-", {}},             {",", {}},             {"1,2,3", {}},
        {"1 234,56", {}},        {"--1", {}},
    };
    for (const auto& c : casos) EXPECT_EQ(valor_monetario::lerTexto(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

// A third decimal is decided in whole centavos, whatever the integer digits
// before it: near 10^12 as near 1.
TEST(DefinicaoValorMonetario, AThirdDecimalIsRefusedNearTheLargestAmounts) {
    const struct {
        const char* digitado;
        std::optional<double> valor;
    } casos[] = {
        {"966.047.423.157,631", {}},      {"999.999.999.999,991", {}},     {"100.000.000.000,005", {}},
        {"999.999.999.999,99", 999999999999.99}, {"966.047.423.157,63", 966047423157.63},
        {"999.999.999.999,990", 999999999999.99},  // a trailing zero is no decimal
        {"1,005", {}},                    {"0,001", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        valor_monetario::Recusa motivo = valor_monetario::Recusa::Nenhuma;
        EXPECT_EQ(valor_monetario::lerDigitado(QString::fromUtf8(c.digitado), &motivo), c.valor);
        if (!c.valor) EXPECT_EQ(motivo, valor_monetario::Recusa::CasasDemais);
    }
    EXPECT_FALSE(valor_monetario::centavos(966047423157.631));
    EXPECT_EQ(valor_monetario::centavos(966047423157.63), 96604742315763LL);
    EXPECT_EQ(valor_monetario::centavos(0.1 + 0.2), 30);  // a sum is its centavos still
    EXPECT_EQ(valor_monetario::centavos(9999999999999.99), 999999999999999LL);

    // Random amounts of 12 integer digits: with a third decimal every one is
    // refused; with two, every one is taken as typed and shown as typed.
    std::mt19937_64 gerador(76);
    std::uniform_int_distribution<qint64> inteiros(100000000000LL, 999999999999LL);
    std::uniform_int_distribution<int> decimais(0, 99), terceira(1, 9);
    for (int i = 0; i < 20000; ++i) {
        const qint64 inteiro = inteiros(gerador);
        const int d = decimais(gerador);
        const QString duas = QStringLiteral("%1,%2").arg(inteiro).arg(d, 2, 10, QLatin1Char('0'));
        const QString tres = duas + QString::number(terceira(gerador));
        ASSERT_FALSE(valor_monetario::lerDigitado(tres)) << tres.toStdString();
        const auto v = valor_monetario::lerDigitado(duas);
        ASSERT_TRUE(v) << duas.toStdString();
        ASSERT_EQ(valor_monetario::centavos(*v), inteiro * 100 + d) << duas.toStdString();
        ASSERT_EQ(valor_monetario::lerTexto(valor_monetario::textoCaixa(*v)), v) << duas.toStdString();
    }
}

// A writer's refusal names a field's value as a box shows it.
TEST(DefinicaoValorMonetario, AFieldsValueInARefusalAsABoxShowsIt) {
    const struct {
        QVariant valor;
        TipoCampo tipo;
        const char* texto;
    } casos[] = {
        {-1.005, TipoCampo::Dinheiro, "-1,005"},  {1000.555, TipoCampo::Dinheiro, "1.000,555"},
        {2.345, TipoCampo::Aliquota, "2,345"},    {12.5, TipoCampo::Dinheiro, "12,50"},
        {1e9, TipoCampo::Numero, "1000000000"},   {QStringLiteral("a\nb"), TipoCampo::Texto, "a b"},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoDoValor(c.valor, c.tipo), QString::fromUtf8(c.texto)) << c.texto;
}

TEST(DefinicaoNumeroInteiro, WhatATypedWholeNumberMayBe) {
    const struct {
        const char* texto;
        std::optional<qint64> valor;
    } casos[] = {
        {"0", 0},        {"42", 42},        {" 1234 ", 1234},   {"1.234", 1234},  {"999999999999999", 999999999999999LL},
        {"", {}},        {"-1", {}},        {"+1", {}},         {"1,0", {}},      {"1e3", {}},
        {"1.23", {}},    {"1000000000000000", {}},              {"12a", {}},
    };
    for (const auto& c : casos) EXPECT_EQ(numero_inteiro::ler(QString::fromUtf8(c.texto)), c.valor) << c.texto;
    // A count an earlier version stored with decimals reads as the box shows it.
    EXPECT_EQ(numero_inteiro::lerContagem(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(numero_inteiro::lerContagem(QStringLiteral("1.234,25")), 1234.25);
    EXPECT_EQ(numero_inteiro::lerContagem(QStringLiteral("3")), 3.0);
    for (const char* t : {"", "2.5", "-2", "+2", "2,", "1e2", "2,5,1"})
        EXPECT_FALSE(numero_inteiro::lerContagem(QString::fromUtf8(t))) << t;
    // A stored number as the user reads it: by its digits, though a real
    // column hands it as a double.
    const struct {
        QVariant valor;
        const char* texto;
    } mostrados[] = {
        {3e9, "3000000000"}, {-5.0, "-5"}, {-0.0, "0"}, {1e20, "100000000000000000000"},
        {qint64{42}, "42"},  {2.5, "2,5"}, {QStringLiteral(" 12 "), "12"}, {QVariant(), ""},
        // A fraction after its decimal comma: never read as thousands.
        {1.001, "1,001"},    {-15.25, "-15,25"},
    };
    for (const auto& c : mostrados) EXPECT_EQ(numero_inteiro::texto(c.valor), QString::fromUtf8(c.texto)) << c.texto;
}

// A stored whole number, round or long, negative, held as a real or as a
// text, is shown by its digits and that text reads back as the same number;
// what no stored whole number is shown as reads as nothing.
TEST(DefinicaoNumeroInteiro, AStoredNumberShownReadsBackAsStored) {
    const struct {
        QVariant guardado;
        const char* mostrado;
        qint64 lido;
    } casos[] = {
        {100000.0, "100000", 100000},
        {200000.0, "200000", 200000},
        {800000.0, "800000", 800000},
        {1000000.0, "1000000", 1000000},
        {9999999999.0, "9999999999", 9999999999LL},
        {999999999999999.0, "999999999999999", 999999999999999LL},
        {-15.0, "-15", -15},
        {-100000.0, "-100000", -100000},
        {qint64{100000}, "100000", 100000},
        {qint64{-12}, "-12", -12},
        {QStringLiteral("100000"), "100000", 100000},
        {QStringLiteral(" 1.000.000 "), "1.000.000", 1000000},
        {QStringLiteral("-15"), "-15", -15},
    };
    for (const auto& c : casos) {
        const QString mostrado = numero_inteiro::texto(c.guardado);
        EXPECT_EQ(mostrado, QString::fromUtf8(c.mostrado)) << c.mostrado;
        EXPECT_EQ(numero_inteiro::lerTexto(mostrado), c.lido) << c.mostrado;
    }
    // Typed digits read as typing reads them; a sign stands only before digits.
    EXPECT_EQ(numero_inteiro::lerTexto(QStringLiteral(" 1.234 ")), 1234);
    for (const char* t : {"", "-", "- 5", "--5", "+5", "5-", "-1,0", "1e5", "1e+05", "-1e+05", "12a", "2.5",
                          "-1000000000000000", "1000000000000000"})
        EXPECT_FALSE(numero_inteiro::lerTexto(QString::fromUtf8(t))) << t;
}

// An invoice's ISS in each form a door stores it: every decimal at the
// grids and the service window, to the centavo at the fiscal-document
// import (an exact half to the even centavo, judged exactly at any size).
// The taxpayer file takes either form as an amount field writes it, and no
// other figure: the two part only where a product passes the 15 digits of
// a double.
TEST(DefinicaoISSDocumento, EachFormOfADoorAndTheFileTakesEitherAsWritten) {
    const struct {
        double valor;
        double aliquota;
        double comTodasAsCasas;
        qint64 arredondado;  // centavos
    } casos[] = {
        {100.10, 3, 3.003, 300},  // not rounded at the grid
        {0.50, 5, 0.025, 2},      // the half goes to the even centavo
        {0.70, 5, 0.035, 4},
        {123.45, 5, 6.1725, 617},
        {100.50, 5, 5.025, 502},
        {0.29, 2.35, 0.006815, 1},
        {1000, 0, 0, 0},
        {999999999999.99, 99.99, 999899999999.99, 99989999999999},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " x " << c.aliquota);
        EXPECT_DOUBLE_EQ(iss_documento::comTodasAsCasas(c.valor, c.aliquota), c.comTodasAsCasas);
        const qint64 valor = *valor_monetario::centavos(c.valor);
        const qint64 aliquota = *aliquota::centesimos(c.aliquota);
        EXPECT_EQ(iss_documento::centavosArredondados(valor, aliquota), c.arredondado);
        EXPECT_TRUE(iss_documento::umaDasFormasNoArquivo(c.arredondado, valor, aliquota));
        EXPECT_FALSE(iss_documento::umaDasFormasNoArquivo(c.arredondado + 1, valor, aliquota));
    }
    double soma = 0;
    for (int i = 0; i < 10; ++i) soma += iss_documento::comTodasAsCasas(0.50, 5);
    EXPECT_DOUBLE_EQ(soma, 0.25) << "ten invoices of 0,50 at 5 % at the grid";
    EXPECT_EQ(iss_documento::centavosArredondados(-10050, 500), -502);
    // 666.298.105.477,66 at 2,35 % is 15.658.005.478,72501: to the centavo
    // ,73; the grid's double holds 15 digits, ,7250, which a file writes ,72.
    const qint64 valor = 66629810547766;
    EXPECT_EQ(iss_documento::centavosArredondados(valor, 235), 1565800547873);
    for (const qint64 iss : {1565800547871LL, 1565800547872LL, 1565800547873LL, 1565800547874LL})
        EXPECT_EQ(iss_documento::umaDasFormasNoArquivo(iss, valor, 235), iss == 1565800547872 || iss == 1565800547873)
            << iss;
}

// A document's CPF/CNPJ: a branch of 0 is read back as a CPF, so a CNPJ of
// branch 0000 has no stored form and is refused as typed and as stored.
TEST(DefinicaoDocumentoPessoa, ACnpjOfBranchZeroIsNoDocumentNumber) {
    const struct {
        const char* digitado;
        bool aceito;
        qint64 base;
        int filial;
        int digito;
    } casos[] = {
        {"111.444.777-35", true, 111444777, 0, 35},
        {"11144477735", true, 111444777, 0, 35},
        {"11.222.333/0001-81", true, 11222333, 1, 81},
        {"11.222.333/0000-09", false, 11222333, 0, 9},  // valid check digits, branch 0000
        {"11222333000009", false, 11222333, 0, 9},
        {"011.222.333-09", false, 11222333, 0, 9},      // what those columns read back as
        {"11.222.333/0001-18", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"000.000.000-00", false, 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        const auto partes = lerDocumentoGrade(QString::fromUtf8(c.digitado));
        ASSERT_EQ(partes.has_value(), c.aceito);
        if (partes) {
            EXPECT_EQ(partes->base, c.base);
            EXPECT_EQ(partes->filial, c.filial);
            EXPECT_EQ(partes->digito, c.digito);
        }
        if (c.base != 0) EXPECT_EQ(DocumentoGradeArmazenavel(c.base, c.filial, c.digito), c.aceito);
    }
    EXPECT_TRUE(DocumentoGradeArmazenavel(0, 0, 0)) << "no number";
}


// The one verdict of a stored amount, ISS or rate: a finite number its field
// carries, or which other thing it is, in every form the engine hands it.
TEST(DefinicaoValorArmazenado, OVereditoDizOQueOValorGuardadoE) {
    using valor_armazenado::Estado;
    const double inf = std::numeric_limits<double>::infinity();
    const valor_armazenado::Campo dinheiro15{2, 15}, aliquota4{2, 4}, semLargura{};
    const struct {
        QVariant valor;
        valor_armazenado::Campo campo;
        Estado estado;
    } casos[] = {
        {QVariant(), dinheiro15, Estado::Nenhum},
        {1234.56, dinheiro15, Estado::Numero},
        {-0.01, dinheiro15, Estado::Numero},
        {QStringLiteral("1.234,56"), dinheiro15, Estado::Numero},  // as a box writes it
        {0.125, dinheiro15, Estado::Numero},                        // written to the centavo
        {9999999999999.99, dinheiro15, Estado::Numero},
        {10000000000000.0, dinheiro15, Estado::GrandeDemais},
        {-999999999999.99, dinheiro15, Estado::Numero},  // a sign takes a position
        {-9999999999999.99, dinheiro15, Estado::GrandeDemais},
        {1e308, dinheiro15, Estado::GrandeDemais},
        {QVariant(qint64(9223372036854775807LL)), dinheiro15, Estado::GrandeDemais},
        {QVariant(qint64(9223372036854775807LL)), semLargura, Estado::GrandeDemais},
        {99.99, aliquota4, Estado::Numero},
        {100.0, aliquota4, Estado::GrandeDemais},
        {inf, dinheiro15, Estado::NaoFinito},
        {-inf, semLargura, Estado::NaoFinito},
        {std::numeric_limits<double>::quiet_NaN(), aliquota4, Estado::NaoFinito},
        {QString(400, QLatin1Char('9')), dinheiro15, Estado::GrandeDemais},  // a text of digits past a double
        {QStringLiteral("1e999"), dinheiro15, Estado::Ilegivel},              // an amount box reads no exponent
        {QStringLiteral("cem reais"), dinheiro15, Estado::Ilegivel},
        {QStringLiteral("1,2,3"), aliquota4, Estado::Ilegivel},
        // Signs and separators with no number in them, or out of place:
        // a text no number reads, never a number too large.
        {QStringLiteral("-"), dinheiro15, Estado::Ilegivel},
        {QStringLiteral("."), dinheiro15, Estado::Ilegivel},
        {QStringLiteral(","), aliquota4, Estado::Ilegivel},
        {QStringLiteral("1.2.3"), dinheiro15, Estado::Ilegivel},
        {QStringLiteral("-,"), semLargura, Estado::Ilegivel},
        {QStringLiteral("-") + QString(400, QLatin1Char('9')) + QStringLiteral(",5"), dinheiro15,
         Estado::GrandeDemais},
        {QByteArray("123"), dinheiro15, Estado::Binario},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toString().left(40).toStdString());
        const valor_armazenado::Valor v = valor_armazenado::julgar(c.valor, c.campo);
        EXPECT_EQ(v.estado, c.estado);
        EXPECT_EQ(v.naoNumero(),
                  c.estado == Estado::NaoFinito || c.estado == Estado::Ilegivel || c.estado == Estado::Binario);
        EXPECT_EQ(valor_armazenado::predicado(v.estado).isEmpty(), c.estado == Estado::Numero);
    }
    EXPECT_EQ(valor_armazenado::guardado(inf), QStringLiteral("infinito"));
    EXPECT_EQ(valor_armazenado::guardado(QByteArray("1")), QStringLiteral("(dado binário)"));
    EXPECT_EQ(valor_armazenado::guardado(QStringLiteral("x")), QStringLiteral("\"x\""));
}

// A grid cell shows an amount stored as a text or blob no number reads by
// the one word the reports print for it, never the stored text; a text that
// reads as an amount (what is being typed) as it stands.
TEST(DefinicaoValorArmazenado, CelulaMostraIndefinidoParaOQueNaoEhNumero) {
    const struct {
        QVariant valor;
        const char* texto;
    } casos[] = {
        {QVariant(), ""},
        {1234.5, "1.234,50"},
        {QStringLiteral("1.234,5"), "1.234,5"},
        {QStringLiteral("abc"), "indefinido"},
        {QStringLiteral("infinito"), "indefinido"},
        {QStringLiteral("-"), "indefinido"},
        {QByteArray("1"), "indefinido"},
        {std::numeric_limits<double>::infinity(), "infinito"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(valor_monetario::textoCelula(c.valor), QString::fromUtf8(c.texto)) << c.valor.toString().toStdString();
}

}  // namespace
}  // namespace kvo
