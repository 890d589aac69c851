#pragma once
// The kind of a service a construction or publicity firm declares
// (`stTipoServico`, two letters), the two kind lists of the declaration
// editor, and the names the fiscal-document files give two of the kinds.

#include "core/rules/CodigosDominio.h"

namespace kvo::TipoServicoDeclarado {

// Construction firms.
inline constexpr Codigo ConstrucaoOrvalina{"CS"};
inline constexpr Codigo ConstrucaoOutrosMunicipios{"CO"};
inline constexpr Codigo Concretagem{"RF"};
inline constexpr Codigo ExecucaoAdministracao{"EX"};
inline constexpr Codigo OutrosNaoConstrucao{"OC"};
inline constexpr Codigo OutrosConstrucao{"IN"};
// Publicity firms.
inline constexpr Codigo Publicidade{"PP"};
inline constexpr Codigo OutrosPublicidade{"OP"};

// The kind list of a construction declaration; a kind's position is its item.
inline constexpr ItemCodigo kListaConstrucao[] = {
    {ConstrucaoOrvalina, "Construção Civil e Reforma em Orvalina"},
    {ConstrucaoOutrosMunicipios, "Construção Civil e Reforma em Outros Municípios"},
    {Concretagem, "Concretagem"},
    {ExecucaoAdministracao, "Execução por Administração de Construção Civil ou Assemelhada"},
    {OutrosNaoConstrucao, "Outros Serviços Não Construção"},
    {OutrosConstrucao, "Outros Serviços de Construção Civil"},
};

// The kind list of a publicity declaration.
inline constexpr ItemCodigo kListaPublicidade[] = {
    {Publicidade, "Publicidade e Propaganda"},
    {OutrosPublicidade, "Outros"},
};

}  // namespace kvo::TipoServicoDeclarado

// The fiscal-document files name a concrete service "CT" and another
// construction service "OS"; every other kind goes by its own code.
namespace kvo::TipoServicoArquivo {

inline constexpr Codigo Concretagem{"CT"};
inline constexpr Codigo OutrosConstrucao{"OS"};

}  // namespace kvo::TipoServicoArquivo
