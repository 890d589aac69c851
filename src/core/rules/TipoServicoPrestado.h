#pragma once
// The service type of a taxpayer and of each of its declarations
// (`stTipoServicoPrestado`, two letters), and the lists that show it.

#include "core/rules/CodigosDominio.h"

namespace kvo::TipoServicoPrestado {

inline constexpr Codigo ServicosGerais{"SG"};
inline constexpr Codigo ConstrucaoCivil{"CC"};
inline constexpr Codigo Publicidade{"PP"};
inline constexpr Codigo InstituicaoFinanceira{"AD"};
inline constexpr Codigo Educacao{"ED"};
inline constexpr Codigo NaoPrestador{"NP"};
inline constexpr Codigo Uniprofissional{"SU"};

// The declaration editor's list; a type's position is its item in the list.
inline constexpr ItemCodigo kLista[] = {
    {ServicosGerais, "Serviços Gerais Tributados pelo ISS"},
    {ConstrucaoCivil, "Construção Civil, Hidráulicas e Assemelhadas"},
    {Publicidade, "Publicidade e Propaganda"},
    {InstituicaoFinanceira, "Instituição Financeira, Adm. Cartão de Crédito e Consórcio"},
    {Educacao, "Educação"},
    {NaoPrestador, "Não Prestador de Serviço"},
    {Uniprofissional, "Sociedades Uni-Profissionais"},
};

// The taxpayer registry's list: the same types in the same order; its
// caption of the financial institutions reads without "de".
inline constexpr ItemCodigo kListaCadastro[] = {
    {ServicosGerais, "Serviços Gerais Tributados pelo ISS"},
    {ConstrucaoCivil, "Construção Civil, Hidráulicas e Assemelhadas"},
    {Publicidade, "Publicidade e Propaganda"},
    {InstituicaoFinanceira, "Instituição Financeira, Adm. Cartão Crédito e Consórcio"},
    {Educacao, "Educação"},
    {NaoPrestador, "Não Prestador de Serviço"},
    {Uniprofissional, "Sociedades Uni-Profissionais"},
};

}  // namespace kvo::TipoServicoPrestado
