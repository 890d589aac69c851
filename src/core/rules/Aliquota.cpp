#include "core/rules/Aliquota.h"

#include <cmath>

namespace kvo::aliquota {

std::optional<int> centesimos(double pcAliquota) {
    if (!std::isfinite(pcAliquota)) return std::nullopt;
    const double escalado = pcAliquota * 100;
    if (escalado < -0.5 || escalado > kMaximoCentesimos + 0.5) return std::nullopt;
    const long long inteiro = std::llround(escalado);
    if (inteiro < 0 || inteiro > kMaximoCentesimos) return std::nullopt;
    if (std::fabs(escalado - static_cast<double>(inteiro)) >= 1e-6) return std::nullopt;
    return static_cast<int>(inteiro);
}

}  // namespace kvo::aliquota
