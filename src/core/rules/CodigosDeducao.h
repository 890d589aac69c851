#pragma once
// The code lists of a declared service's deductions: how its materials are
// deducted, the kind of a publicity cost and the operation of a material
// invoice.

#include "core/rules/CodigosDominio.h"

// `stTipoDeducaoMaterial` of a declared service.
namespace kvo::TipoDeducaoMaterial {

inline constexpr Codigo Mapas{"M"};
inline constexpr Codigo NaoAplicavel{"N"};

// The deduction list of the service area; a type's position is its item.
inline constexpr ItemCodigo kLista[] = {
    {Mapas, "Comprovada por Mapas"},
    {NaoAplicavel, "Não Aplicável"},
};

}  // namespace kvo::TipoDeducaoMaterial

// `stTipoServicoPublicidade` of a publicity cost (Null for a construction
// subcontract).
namespace kvo::TipoServicoPublicidade {

inline constexpr Codigo Producao{"P"};
inline constexpr Codigo Veiculacao{"V"};

inline constexpr ItemCodigo kLista[] = {
    {Producao, "Produção"},
    {Veiculacao, "Veiculação"},
};

}  // namespace kvo::TipoServicoPublicidade

// `stOperacao` of a material invoice.
namespace kvo::OperacaoMaterial {

inline constexpr Codigo Aquisicao{"A"};
inline constexpr Codigo Transferencia{"T"};

inline constexpr ItemCodigo kLista[] = {
    {Aquisicao, "Aquisição"},
    {Transferencia, "Transferência"},
};

}  // namespace kvo::OperacaoMaterial
