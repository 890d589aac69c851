#include "core/rules/Aliquota.h"
#include "core/rules/ValorMonetario.h"

#include <gtest/gtest.h>

#include <limits>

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
        {0, 1, "0,0"},       {150, 1, "150,0"},     {1234.5, 1, "1.234,5"}, {0.1 + 0.2, 1, "0,30000000000000004"},
    };
    for (const auto& c : casos) {
        const QString t = aliquota::texto(c.aliquota, c.casasMinimas);
        EXPECT_EQ(t, QString::fromUtf8(c.texto)) << c.aliquota;
        const auto lida = aliquota::ler(t);
        ASSERT_TRUE(lida) << t.toStdString();
        EXPECT_EQ(*lida, c.aliquota) << t.toStdString();  // exactly, not to a decimal
    }
    EXPECT_EQ(aliquota::texto(QVariant()), QString());
    EXPECT_EQ(aliquota::texto(QVariant(QStringLiteral("2,350"))), QStringLiteral("2,35"));  // typed, not stored yet
}

TEST(DefinicaoAliquota, WhatATypedRateMayBe) {
    const struct {
        const char* texto;
        std::optional<double> valor;
    } casos[] = {
        {"4", 4.0},   {"2,79", 2.79}, {"5,0", 5.0},  {",5", 0.5},   {"5,", 5.0},  {" 2,35 ", 2.35},
        {"", {}},     {",", {}},      {"-1", {}},    {"2.35", {}},  {"2,3,5", {}}, {"a", {}},
        {"1e2", {}},  {"+3", {}},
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

TEST(DefinicaoValorMonetario, CentavosAndTheDocumentsRange) {
    EXPECT_EQ(valor_monetario::centavos(0.29), 29);
    EXPECT_EQ(valor_monetario::centavos(-1234.5), -123450);
    EXPECT_EQ(valor_monetario::centavos(999999999999.99), 99999999999999LL);
    EXPECT_FALSE(valor_monetario::centavos(1000.555));
    EXPECT_FALSE(valor_monetario::centavos(9999999999999999.99));  // not held to the centavo
    EXPECT_FALSE(valor_monetario::centavos(std::numeric_limits<double>::infinity()));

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

}  // namespace
}  // namespace kvo
