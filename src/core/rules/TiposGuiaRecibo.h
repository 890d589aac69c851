#pragma once
// The kind of tax a payment slip (DAM) collects, and the kind of deduction
// a withholding receipt shows.

#include "core/rules/CodigosDominio.h"

// `tpDAM` of a payment slip: the own ISS, else (the editor passes "R") the
// ISS withheld as substitute.
namespace kvo::TipoDAM {

inline constexpr Codigo Proprio{"P"};
inline constexpr Codigo Retido{"R"};

}  // namespace kvo::TipoDAM

// The block a withholding receipt draws for its document.
namespace kvo::TipoDeducaoRecibo {

inline constexpr Codigo Geral{"S"};        // withholding in general
inline constexpr Codigo Construcao{"C"};   // construction with its deductions
inline constexpr Codigo Publicidade{"P"};  // publicity with its production

}  // namespace kvo::TipoDeducaoRecibo
