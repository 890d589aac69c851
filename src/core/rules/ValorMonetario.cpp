#include "core/rules/ValorMonetario.h"

#include <algorithm>
#include <cmath>

namespace kvo::valor_monetario {

namespace {
constexpr double kLimiteCentavos = 1e15;  // exact in a double, with the centavo
}

std::optional<qint64> centavos(double valor) {
    if (!std::isfinite(valor)) return std::nullopt;
    const double escalado = valor * 100;
    if (std::fabs(escalado) >= kLimiteCentavos) return std::nullopt;
    const double inteiro = std::round(escalado);
    // A value typed with two decimals is a whole number of centavos but for
    // the binary fraction (0,29 is 28,999999999999996 centavos).
    if (std::fabs(escalado - inteiro) >= 1e-6 * std::max(1.0, std::fabs(escalado) / 1e9)) return std::nullopt;
    return static_cast<qint64>(inteiro);
}

bool cabeNoDocumento(double valor) {
    const auto c = centavos(valor);
    return c && *c >= 0 && *c < 100000000000000LL;  // 10^12 reais
}

bool cabeNaLargura(double valor, int largura) {
    const auto c = centavos(valor);
    if (!c || largura <= 0 || largura > 18) return false;
    qint64 limite = 1;
    for (int i = 0; i < (*c < 0 ? largura - 1 : largura); ++i) limite *= 10;
    return (*c < 0 ? -*c : *c) < limite;
}

bool cabeNoTotalDoMes(double total) { return cabeNaLargura(total, kLarguraTotalMes); }

}  // namespace kvo::valor_monetario
