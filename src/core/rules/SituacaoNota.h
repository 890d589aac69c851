#pragma once
// The situation of an issued invoice (`stSituacaoNotaFiscal`, one upper-case
// letter), and the situation lists of the two issued-invoice grids.

#include "core/rules/CodigosDominio.h"

namespace kvo::SituacaoNota {

inline constexpr Codigo Retido{"R"};                    // tax withheld by the buyer
inline constexpr Codigo Proprio{"P"};                   // tax owed by the issuer
inline constexpr Codigo Cancelada{"C"};
inline constexpr Codigo Extraviada{"E"};                // lost
inline constexpr Codigo ImuneIsento{"I"};
inline constexpr Codigo MovimentoEconomico{"M"};        // value declared in the economic movement
inline constexpr Codigo RetidoMovimentoEconomico{"T"};  // withheld, declared in the economic movement
inline constexpr Codigo AliquotaFixa{"F"};              // uni-professional societies
inline constexpr Codigo Estimativa{"S"};
inline constexpr Codigo EnsinoFundamental{"U"};         // refused in every row
inline constexpr Codigo NaoIncidencia{"N"};
inline constexpr Codigo CupomFiscal{"A"};               // issued with a fiscal coupon
inline constexpr Codigo RetidoCupomFiscal{"D"};         // withheld and issued with a fiscal coupon
inline constexpr Codigo SimplesNacional{"L"};           // issuer under Simples Nacional
inline constexpr Codigo Educacao{"O"};                  // no list offers it; valid for education only

// The situations a declaration under Simples Nacional may give its invoices.
inline constexpr Codigo kPermitidasSimples[] = {Retido,          RetidoCupomFiscal, Cancelada,   Extraviada,
                                                SimplesNacional, CupomFiscal,       ImuneIsento, NaoIncidencia};

// The situation column of the declaration editor's grid: every situation a
// list offers, in its order ("Simples Nacional " with its trailing blank).
inline constexpr ItemCodigo kListaEditor[] = {
    {Retido, "ISS Retido"},
    {Proprio, "ISS Próprio"},
    {Cancelada, "Cancelada"},
    {Extraviada, "Extraviada"},
    {ImuneIsento, "Imune/Isento"},
    {MovimentoEconomico, "Inf.Movimento Econômico"},
    {RetidoMovimentoEconomico, "Retido. Inf. Mov. Econômico"},
    {AliquotaFixa, "Aliquota Fixa"},
    {Estimativa, "Estimativa"},
    {EnsinoFundamental, "Ensino Fundamental"},
    {NaoIncidencia, "Não Incidência"},
    {CupomFiscal, "Emitido Cupom Fiscal"},
    {RetidoCupomFiscal, "Retido e Emitido Cupom Fiscal"},
    {SimplesNacional, "Simples Nacional "},
};

// The situation column of the issued-documents window of a declared service:
// eleven situations in its own order ("Simples Nacional" before the last),
// with its own captions of M, T and L.
inline constexpr ItemCodigo kListaJanela[] = {
    {Retido, "ISS Retido"},
    {Proprio, "ISS Próprio"},
    {Cancelada, "Cancelada"},
    {Extraviada, "Extraviada"},
    {ImuneIsento, "Imune/Isento"},
    {MovimentoEconomico, "Inf. Movimento Econômico"},
    {RetidoMovimentoEconomico, "Retido Inf. Mov. Econômico"},
    {Estimativa, "Estimativa"},
    {CupomFiscal, "Emitido Cupom Fiscal"},
    {SimplesNacional, "Simples Nacional"},
    {RetidoCupomFiscal, "Retido e Emitido Cupom Fiscal"},
};

}  // namespace kvo::SituacaoNota
