#pragma once
// The person type of an accountant or a provider, and the situation of a
// taxpayer, both stored as `stTipoPessoa` of their tables.

#include "core/rules/CodigosDominio.h"

// `stTipoPessoa` of `Contador` and `Prestador`.
namespace kvo::TipoPessoa {

inline constexpr Codigo Fisica{"F"};
inline constexpr Codigo Juridica{"J"};

// The person-type pair of the registry windows, in its order.
inline constexpr ItemCodigo kLista[] = {
    {Fisica, "Pessoa Física"},
    {Juridica, "Pessoa Jurídica"},
};

}  // namespace kvo::TipoPessoa

// `stTipoPessoa` of `Contribuinte`: a legal person established in the
// municipality or in another one.
namespace kvo::SituacaoDeclarante {

inline constexpr Codigo Estabelecido{"J"};
inline constexpr Codigo OutroMunicipio{"O"};

// The taxpayer registry's list, in its order.
inline constexpr ItemCodigo kLista[] = {
    {Estabelecido, "Pessoa Jurídica com Estabelecimento em Orvalina"},
    {OutroMunicipio, "Pessoa Jurídica com Estabelecimento em outros Municípios"},
};

}  // namespace kvo::SituacaoDeclarante
