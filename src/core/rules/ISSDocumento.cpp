#include "core/rules/ISSDocumento.h"

#include "core/rules/ValorMonetario.h"
#include "platform/Money.h"

namespace kvo::iss_documento {

double comTodasAsCasas(double valor, double pcAliquota) { return pcAliquota * valor / 100.0; }

long long centavosArredondados(long long valorCentavos, long long aliquotaCentesimos) {
    // centavos x hundredths / 10^4, in 128 bits so that no product overflows.
    const __int128 produto = static_cast<__int128>(valorCentavos) * aliquotaCentesimos;
    const bool negativo = produto < 0;
    const __int128 absoluto = negativo ? -produto : produto;
    __int128 quociente = absoluto / 10000;
    const __int128 resto = absoluto % 10000;
    if (resto > 5000 || (resto == 5000 && quociente % 2 == 1)) ++quociente;
    return static_cast<long long>(negativo ? -quociente : quociente);
}

bool umaDasFormasNoArquivo(long long issCentavos, long long valorCentavos, long long aliquotaCentesimos) {
    if (issCentavos == centavosArredondados(valorCentavos, aliquotaCentesimos)) return true;
    // The amount and the rate a grid stored are the doubles of the decimals
    // the file carries; an amount field takes the centavo half to even.
    const double iss = comTodasAsCasas(static_cast<double>(valorCentavos) / 100.0,
                                       static_cast<double>(aliquotaCentesimos) / 100.0);
    const auto escrito = valor_monetario::centavos(arredondarPar(iss, 2));
    return escrito && *escrito == issCentavos;
}

}  // namespace kvo::iss_documento
