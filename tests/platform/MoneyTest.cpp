#include "platform/Money.h"

#include <gtest/gtest.h>

using namespace kvo;

TEST(Money, RoundingRules) {
    struct Caso { double valor; int casas; double meioAfastado; double meioPar; };
    const Caso casos[] = {
        {10.125, 2, 10.13, 10.12}, {-10.125, 2, -10.13, -10.12}, {2.5, 0, 3, 2},
        {3.5, 0, 4, 4},            {-2.5, 0, -3, -2},            {1.005, 2, 1.01, 1.0},
        {2.675, 2, 2.68, 2.68},    {0.125, 2, 0.13, 0.12},       {1234.5649, 2, 1234.56, 1234.56},
        {0.1 + 0.2, 2, 0.3, 0.3},  {-0.004, 2, 0, 0},            {999999.995, 2, 1000000.0, 1000000.0},
        {7, 2, 7, 7},              {0.0, 2, 0, 0},
        // Sums of typed amounts: the tie is the one of the amount typed, not
        // of the binary value just beside it.
        {0.051 + 0.004, 2, 0.06, 0.06},            {0.091 + 0.024, 2, 0.12, 0.12},
        {10.001 + 0.004, 2, 10.01, 10.0},          {-(0.051 + 0.004), 2, -0.06, -0.06},
        {18.97 * 2 / 100 + 201.78 * 2 / 100, 2, 4.42, 4.42},
        {497.47 * 5 / 100 + 1996.63 * 5 / 100, 2, 124.71, 124.70},
        {0.0549999999999, 2, 0.05, 0.05},          {1234567890123.455, 2, 1234567890123.46, 1234567890123.46},
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(arredondar(c.valor, c.casas), c.meioAfastado) << c.valor;
        EXPECT_DOUBLE_EQ(arredondarPar(c.valor, c.casas), c.meioPar) << c.valor;
    }
    EXPECT_FALSE(std::signbit(arredondar(-0.004, 2)));
}

TEST(Money, FormatsLikeTheScreens) {
    struct Caso { double valor; const char* padrao; const char* texto; };
    const Caso casos[] = {
        {1234.5, "#,##0.00", "1.234,50"},     {0, "#,##0.00", "0,00"},
        {-1234.5, "#,##0.00", "-1.234,50"},   {1234567.891, "#,##0.00", "1.234.567,89"},
        {3.15, "#,##0.0", "3,2"},             {1234.5, "#,##0.#0", "1.234,50"},
        {1234.5, "#,###,##0.00", "1.234,50"}, {123456789, "########0", "123456789"},
        {0.004, "#,##0.00", "0,00"},          {-0.004, "#,##0.00", "0,00"},
        {999.995, "#,##0.00", "1.000,00"},    {5, "00", "05"},
        {0.5, "#,##0.00", "0,50"},            {100, "#,##0", "100"},
        {0.051 + 0.004, "#,##0.00", "0,06"},  {1234567890123456.0, "0", "1234567890123456"},
    };
    for (const auto& c : casos) EXPECT_EQ(formatarNumero(c.valor, c.padrao), QString(c.texto)) << c.padrao;
}

TEST(Money, ReadsBoxTextBack) {
    bool ok = false;
    EXPECT_DOUBLE_EQ(lerNumero("1.234,50", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(lerNumero("  ", &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(lerNumero("-0,5"), -0.5);
    EXPECT_DOUBLE_EQ(lerNumero("abc", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(lerNumero(formatarValor(98765.43)), 98765.43);
}
