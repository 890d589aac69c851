#include "core/rules/ISSDocumento.h"

#include "core/rules/Aliquota.h"
#include "core/rules/ValorMonetario.h"
#include "platform/Money.h"

namespace kvo::iss_documento {

long long centavos(long long valorCentavos, long long aliquotaCentesimos) {
    // centavos x hundredths / 10^4, in 128 bits so that no product overflows.
    const __int128 produto = static_cast<__int128>(valorCentavos) * aliquotaCentesimos;
    const bool negativo = produto < 0;
    const __int128 absoluto = negativo ? -produto : produto;
    __int128 quociente = absoluto / 10000;
    const __int128 resto = absoluto % 10000;
    if (resto > 5000 || (resto == 5000 && quociente % 2 == 1)) ++quociente;
    return static_cast<long long>(negativo ? -quociente : quociente);
}

double calcular(double valor, double pcAliquota) {
    const auto v = valor_monetario::centavos(valor);
    const auto a = aliquota::centesimos(pcAliquota);
    if (v && a) return static_cast<double>(centavos(*v, *a)) / 100.0;
    return arredondarPar(valor * pcAliquota / 100.0, 2);
}

}  // namespace kvo::iss_documento
