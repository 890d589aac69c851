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

}  // namespace
}  // namespace kvo
