#pragma once
// The taxation of a coupon of an education declaration, as its grid cell
// and the fiscal-document files give it in one letter; the coupon row keeps
// it in its two flags (estimate, education service).

#include "core/rules/CodigosDominio.h"

namespace kvo::TributacaoCupom {

inline constexpr Codigo Outros{"O"};
inline constexpr Codigo Estimativa{"E"};
inline constexpr Codigo ServicoEducacao{"S"};

// The taxation column of the editor's coupon grid, in its order.
inline constexpr ItemCodigo kLista[] = {
    {Outros, "Outros"},
    {Estimativa, "Estimativa"},
    {ServicoEducacao, "Serviço de Educação"},
};

}  // namespace kvo::TributacaoCupom
