#pragma once
// Where a provider is established (`flMunicipioPrestador` of the documents
// taken, `dsMunicipioPrestador` of the provider registry): in the
// municipality or elsewhere, and the letters a grid cell takes for them.

#include "core/rules/CodigosDominio.h"

namespace kvo::CodigoMunicipio {

inline constexpr Codigo Orvalina{"ORV"};
inline constexpr Codigo Outros{"OUT"};

// Both captions begin with "O": the letter "L" (local) stands for Orvalina
// and "O" for the others, in either case.
inline constexpr Codigo LetraOrvalina{"L"};
inline constexpr Codigo LetraOutros{"O"};

// The municipality column of the grids of documents taken.
inline constexpr ItemCodigo kLista[] = {
    {Orvalina, "Orvalina"},
    {Outros, "Outros"},
};

}  // namespace kvo::CodigoMunicipio
