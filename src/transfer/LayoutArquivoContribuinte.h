#pragma once
// The records of the taxpayer export file: for each section H01 to H15 its
// table, its line length and its fields in the order they stand on the line.
// The writer and the reader of the file both work from these tables.
//
// Lines and fields are as layout_registro describes them. Some sections end
// with appended fields, after every other field's place; a file may also be
// of the shorter layout (comprimentoAnterior), whose lines end where the
// appended fields begin. A file is of one layout throughout, and its lines
// are read by it: a line of the full layout that lost exactly the appended
// length would otherwise read as a shorter line with every field after the
// loss shifted.

#include "core/rules/LayoutRegistro.h"

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

namespace kvo::layout_contribuinte {

using Campo = layout_registro::Campo;
using layout_registro::contiguos;

struct Secao {
    int numero;          // 1 to 15
    const char* tabela;
    int comprimento;     // line length, the "L" included
    std::span<const Campo> campos;
    // The line length of files written before the appended fields: those
    // whose position is past it. Equal to `comprimento` where none.
    int comprimentoAnterior;
};

// The identification line: "IB" and its fields.
inline constexpr int kComprimentoIdentificacao = 139;
inline constexpr int kLarguraRazaoSocial = 100;

// The fields of the identification line after "IB". Its values are not a
// table's row: the export date, the taxpayer's CNPJ/CPF key and razão social
// (right-aligned, not cut at a line break), and the first and last
// competence of its declarations as MMAAAA (blanks without declarations).
inline constexpr Campo kIdentificacao[] = {
    {3, 10, TipoCampo::Data, "dataExportacao"},
    {13, 9, TipoCampo::Numero, "nuCNPJCPFBase"},
    {22, 4, TipoCampo::Numero, "nuCNPJCPFFilial"},
    {26, 2, TipoCampo::Numero, "nuCNPJCPFDigito"},
    {28, kLarguraRazaoSocial, TipoCampo::Texto, "dsRazaoSocial"},
    {128, 6, TipoCampo::Numero, "primeiraCompetencia"},
    {134, 6, TipoCampo::Numero, "ultimaCompetencia"},
};

inline constexpr Campo kH01[] = {
    {2, 6, TipoCampo::Numero, "nuINMBase"},
    {8, 3, TipoCampo::Numero, "nuINMFilial"},
    {11, 2, TipoCampo::Numero, "nuINMDigito"},
    {13, 100, TipoCampo::Texto, "nmFantasia"},
    {113, 11, TipoCampo::Texto, "nuTelefone"},
    {124, 11, TipoCampo::Texto, "nuFax"},
    {135, 1, TipoCampo::Texto, "stTipoPessoa"},
    {136, 50, TipoCampo::Texto, "dsEndereco"},
    {186, 28, TipoCampo::Texto, "dsEdificio"},
    {214, 50, TipoCampo::Texto, "dsComplemento"},
    {264, 30, TipoCampo::Texto, "dsBairro"},
    {294, 8, TipoCampo::Numero, "nuCEP"},
    {302, 9, TipoCampo::Texto, "nuEndereco"},
    {311, 50, TipoCampo::Texto, "dsEmail"},
    {361, 2, TipoCampo::Texto, "stTipoServicoPrestado"},
    {363, 1, TipoCampo::Texto, "flExisteDeclaracaoGravada"},
    // appended
    {364, 10, TipoCampo::Data, "dthabilitadoNFS"},
};

inline constexpr Campo kH02[] = {
    {2, 7, TipoCampo::Numero, "cdAtividade"},
    {9, 1, TipoCampo::Texto, "flAtividadePrincipal"},
};

inline constexpr Campo kH03[] = {
    {2, 8, TipoCampo::Numero, "nuCRCBase"},
    {10, 2, TipoCampo::Numero, "nuCRCDigito"},
    {12, 2, TipoCampo::Texto, "sgUFCRC"},
    {14, 1, TipoCampo::Texto, "stTipoPessoa"},
    {15, 100, TipoCampo::Texto, "nmContador"},
    {115, 50, TipoCampo::Texto, "dsEndereco"},
    {165, 28, TipoCampo::Texto, "dsEdificio"},
    {193, 50, TipoCampo::Texto, "dsComplemento"},
    {243, 9, TipoCampo::Texto, "nuEndereco"},
    {252, 30, TipoCampo::Texto, "dsBairro"},
    {282, 8, TipoCampo::Numero, "nuCEP"},
    {290, 30, TipoCampo::Texto, "dsMunicipio"},
    {320, 2, TipoCampo::Texto, "sgUF"},
    {322, 11, TipoCampo::Texto, "nuTelefone"},
    {333, 11, TipoCampo::Texto, "nuFax"},
    {344, 50, TipoCampo::Texto, "dsEmail"},
    {394, 9, TipoCampo::Numero, "nuCNPJCPFBaseContador"},
    {403, 4, TipoCampo::Numero, "nuCNPJCPFFilialContador"},
    {407, 2, TipoCampo::Numero, "nuCNPJCPFDigitoContador"},
};

inline constexpr Campo kH04[] = {
    {2, 4, TipoCampo::Numero, "aaRef"},
    {6, 2, TipoCampo::Numero, "mmRef"},
    {8, 8, TipoCampo::Numero, "nuCRCBase"},
    {16, 2, TipoCampo::Numero, "nuCRCDigito"},
    {18, 2, TipoCampo::Texto, "sgUFCRC"},
    {20, 18, TipoCampo::Dinheiro, "vlBaseCalculoProprio"},
    {38, 15, TipoCampo::Dinheiro, "vlISSProprioDeclarado"},
    {53, 18, TipoCampo::Dinheiro, "vlBaseCalculoRetido"},
    {71, 15, TipoCampo::Dinheiro, "vlISSRetidoDeclarado"},
    {86, 15, TipoCampo::Dinheiro, "vlTotalNotaRecebida"},
    {101, 15, TipoCampo::Dinheiro, "vlTotalFaturado"},
    {116, 15, TipoCampo::Dinheiro, "vlReceitaSujeitoRetencao"},
    {131, 15, TipoCampo::Dinheiro, "vlISSTotal"},
    {146, 15, TipoCampo::Dinheiro, "vlBaseCalculoISSTotal"},
    {161, 15, TipoCampo::Dinheiro, "vlMaterialTotal"},
    {176, 15, TipoCampo::Dinheiro, "vlSubEmpProdTotal"},
    {191, 15, TipoCampo::Dinheiro, "vlISSRetidoTerceiro"},
    {206, 1, TipoCampo::Texto, "flRetificadora"},
    {207, 1, TipoCampo::Texto, "flSemMovimento"},
    {208, 40, TipoCampo::Texto, "nmResponsavelInformacao"},
    {248, 11, TipoCampo::Texto, "nuTelefoneResponsavel"},
    {259, 2, TipoCampo::Numero, "cdQualificacao"},
    {261, 1, TipoCampo::Texto, "flEnderecoDiferenteDecAnterior"},
    {262, 2, TipoCampo::Texto, "stTipoServicoPrestado"},
    {264, 1, TipoCampo::Texto, "flEstimativaCupomFiscal"},
    {265, 1, TipoCampo::Texto, "flEstimativaMovEconomico"},
    {266, 50, TipoCampo::Texto, "dsEnderecoResp"},
    {316, 28, TipoCampo::Texto, "dsEdificioResp"},
    {344, 50, TipoCampo::Texto, "dsComplementoResp"},
    {394, 30, TipoCampo::Texto, "dsBairroResp"},
    {424, 8, TipoCampo::Texto, "nuCEPResp"},  // text in this record
    {432, 9, TipoCampo::Texto, "nuEnderecoResp"},
    {441, 9, TipoCampo::Numero, "nuCPFBaseResponsavel"},
    {450, 2, TipoCampo::Texto, "nuCPFDigitoResponsavel"},  // digits right-aligned: below 10 a blank and one digit
    {452, 1, TipoCampo::Texto, "flEndDiferenteAntResp"},
    {453, 20, TipoCampo::Texto, "nuProtocolo"},
    {473, 50, TipoCampo::Texto, "dsEmailResp"},
    {523, 255, TipoCampo::Texto, "dsObservacao"},
    {778, 1, TipoCampo::Texto, "flServicoEducacao"},
    // appended
    {779, 1, TipoCampo::Texto, "flOpcaoSimplesNacional"},
    {780, 1, TipoCampo::Texto, "flOpcaoNFS"},
};

inline constexpr Campo kH05[] = {
    {2, 9, TipoCampo::Numero, "sqServico"},
    {11, 100, TipoCampo::Texto, "nmRazaoSocialCliente"},
    {111, 50, TipoCampo::Texto, "dsEndereco"},
    {161, 50, TipoCampo::Texto, "dsComplemento"},
    {211, 9, TipoCampo::Texto, "nuEndereco"},
    {220, 30, TipoCampo::Texto, "dsBairro"},
    {250, 8, TipoCampo::Numero, "nuCEP"},
    {258, 30, TipoCampo::Texto, "dsMunicipio"},
    {288, 2, TipoCampo::Texto, "sgUF"},
    {290, 9, TipoCampo::Numero, "nuCNPJCPFBaseCliente"},
    {299, 4, TipoCampo::Numero, "nuCNPJCPFFilialCliente"},
    {303, 2, TipoCampo::Numero, "nuCNPJCPFDigitoCliente"},
    {305, 9, TipoCampo::Numero, "nuAlvara"},
    {314, 8, TipoCampo::Numero, "nuIncImobiliaria"},  // the number without its check digit, which the reader rebuilds
    {322, 2, TipoCampo::Texto, "stTipoServico"},
    {324, 1, TipoCampo::Texto, "stTipoDeducaoMaterial"},
    {325, 100, TipoCampo::Texto, "dsServico"},
    {425, 10, TipoCampo::Data, "dtInicio"},
    {435, 10, TipoCampo::Data, "dtFinal"},
    {445, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {449, 19, TipoCampo::DataHora, "tsCriacao"},
};

inline constexpr Campo kH06[] = {
    {2, 9, TipoCampo::Numero, "sqServico"},
    {11, 4, TipoCampo::Numero, "aaRef"},
    {15, 2, TipoCampo::Numero, "mmRef"},
    {17, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {21, 18, TipoCampo::Dinheiro, "vlServicoTributavel"},
    {39, 18, TipoCampo::Dinheiro, "vlBaseISSServico"},
    {57, 18, TipoCampo::Dinheiro, "vlISSServicoPrestado"},
    {75, 18, TipoCampo::Dinheiro, "vlISSRetidoTerceiro"},
    {93, 18, TipoCampo::Dinheiro, "vlISSProprioDevido"},
    {111, 15, TipoCampo::Dinheiro, "vlMaterial"},  // 15 positions, not 18 like the amounts around it
    {126, 18, TipoCampo::Dinheiro, "vlSubEmpProd"},
    {144, 18, TipoCampo::Dinheiro, "vlSaldoDeducaoInicial"},
    {162, 18, TipoCampo::Dinheiro, "vlSaldoDeducao"},
};

inline constexpr Campo kH07[] = {
    {2, 9, TipoCampo::Numero, "sqServico"},
    {11, 10, TipoCampo::Data, "dtEmissaoNFiscalMaterial"},
    {21, 10, TipoCampo::Numero, "nuNotaFiscalMaterial"},
    {31, 5, TipoCampo::Texto, "cdSerieNFiscalMaterial"},
    {36, 5, TipoCampo::Texto, "cdSubSerieNFiscalMaterial"},
    {41, 15, TipoCampo::Dinheiro, "vlMaterial"},
    {56, 100, TipoCampo::Texto, "dsRazaoSocialFornecedor"},
    {156, 9, TipoCampo::Numero, "nuCNPJBaseFornecedor"},
    {165, 4, TipoCampo::Numero, "nuCNPJFilialFornecedor"},
    {169, 2, TipoCampo::Numero, "nuCNPJDigitoFornecedor"},
    {171, 4, TipoCampo::Numero, "aaRef"},
    {175, 2, TipoCampo::Numero, "mmRef"},
    {177, 1, TipoCampo::Texto, "stOperacao"},
    // appended
    {178, 15, TipoCampo::Dinheiro, "vlMaterialAplicado"},
};

inline constexpr Campo kH08[] = {
    {2, 9, TipoCampo::Numero, "sqServico"},
    {11, 4, TipoCampo::Numero, "aaRef"},
    {15, 2, TipoCampo::Numero, "mmRef"},
    {17, 10, TipoCampo::Data, "dtEmissaoNFSubEmp"},
    {27, 5, TipoCampo::Texto, "cdSerieNFiscalSubEmp"},
    {32, 5, TipoCampo::Texto, "cdSubSerieNFiscalSubEmp"},
    {37, 10, TipoCampo::Numero, "nuNotaFiscalSubEmp"},
    {47, 2, TipoCampo::Numero, "cdTipoDocumento"},
    {49, 15, TipoCampo::Dinheiro, "vlServicoSubEmp"},
    {64, 1, TipoCampo::Texto, "flISSRetidoNFSubEmp"},
    {65, 15, TipoCampo::Dinheiro, "vlISSRetidoSubEmp"},
    {80, 100, TipoCampo::Texto, "dsRazaoSocSubEmp"},
    {180, 9, TipoCampo::Numero, "nuCNPJCPFBaseSubEmp"},
    {189, 4, TipoCampo::Numero, "nuCNPJCPFFilialSubEmp"},
    {193, 2, TipoCampo::Numero, "nuCNPJCPFDigitoSubEmp"},
    {195, 3, TipoCampo::Texto, "flMunicipioPrestador"},
    {198, 1, TipoCampo::Texto, "stTipoServicoPublicidade"},
    {199, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {203, 10, TipoCampo::Data, "dtPagamentoNFSubEmp"},
    // appended
    {213, 15, TipoCampo::Dinheiro, "vlServicoAplicado"},
    {228, 1, TipoCampo::Texto, "FLPrestadorSimplesNacional"},
};

inline constexpr Campo kH09[] = {
    {2, 4, TipoCampo::Numero, "aaRef"},
    {6, 2, TipoCampo::Numero, "mmRef"},
    {8, 10, TipoCampo::Data, "dtEmissaoNFiscalRec"},
    {18, 5, TipoCampo::Texto, "cdSerieNFiscalRec"},
    {23, 5, TipoCampo::Texto, "cdSubSerieNFiscalRec"},
    {28, 10, TipoCampo::Numero, "nuNotaFiscalRec"},
    {38, 2, TipoCampo::Numero, "cdTipoDocumento"},
    {40, 15, TipoCampo::Dinheiro, "vlServicoNFiscalRec"},
    {55, 1, TipoCampo::Texto, "flISSRetidoNFiscalRec"},
    {56, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {60, 15, TipoCampo::Dinheiro, "vlISSRetidoNFiscalRec"},
    {75, 9, TipoCampo::Numero, "nuCNPJCPFBasePrestador"},
    {84, 4, TipoCampo::Numero, "nuCNPJCPFFilialPrestador"},
    {88, 2, TipoCampo::Numero, "nuCNPJCPFDigitoPrestador"},
    {90, 3, TipoCampo::Texto, "flMunicipioPrestador"},
    {93, 10, TipoCampo::Data, "dtPagamentoNFiscalRec"},
    // appended
    {103, 1, TipoCampo::Texto, "FLPrestadorSimplesNacional"},
};

inline constexpr Campo kH10[] = {
    {2, 10, TipoCampo::Data, "dtEmissaoNFiscalEmit"},
    {12, 5, TipoCampo::Texto, "cdSerieNFiscalEmit"},
    {17, 5, TipoCampo::Texto, "cdSubSerieNFiscalEmit"},
    {22, 10, TipoCampo::Numero, "nuNotaFiscalEmit"},
    {32, 2, TipoCampo::Numero, "cdTipoDocumento"},
    {34, 1, TipoCampo::Texto, "stSituacaoNotaFiscal"},
    {35, 15, TipoCampo::Dinheiro, "vlServicoNFiscalEmit"},
    {50, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {54, 15, TipoCampo::Dinheiro, "vlISSNFiscalEmit"},
    {69, 7, TipoCampo::Numero, "cdAtividade"},
    {76, 9, TipoCampo::Numero, "nuCNPJCPFBaseTomador"},
    {85, 4, TipoCampo::Numero, "nuCNPJCPFFilialTomador"},
    {89, 2, TipoCampo::Numero, "nuCNPJCPFDigitoTomador"},
    {91, 9, TipoCampo::Numero, "sqMotivo"},
    {100, 10, TipoCampo::Data, "dtEmissaoNFSubstituta"},
    {110, 5, TipoCampo::Texto, "cdSerieNFSubstituta"},
    {115, 5, TipoCampo::Texto, "cdSubSerieNFSubstituta"},
    {120, 10, TipoCampo::Numero, "nuNotaFiscalSubstituta"},
    {130, 2, TipoCampo::Numero, "cdTipoDocumentoNotaSubstituta"},
    {132, 9, TipoCampo::Numero, "sqServico"},
    {141, 4, TipoCampo::Numero, "aaRef"},
    {145, 2, TipoCampo::Numero, "mmRef"},
    {147, 10, TipoCampo::Texto, "nuOcorrenciaRoubo"},
    {157, 10, TipoCampo::Data, "dtPublicacao"},
    {167, 100, TipoCampo::Texto, "dsOutroMotivo"},
    {267, 14, TipoCampo::Numero, "nuMaquina"},
    {281, 14, TipoCampo::Numero, "nuContadorZ"},
    {295, 14, TipoCampo::Numero, "nuCupomFiscal"},
};

inline constexpr Campo kH11[] = {
    {2, 10, TipoCampo::Data, "dtReducaoZ"},
    {12, 14, TipoCampo::Numero, "nuContadorZ"},
    {26, 14, TipoCampo::Numero, "nuMaquina"},
    {40, 14, TipoCampo::Numero, "nuInicial"},
    {54, 14, TipoCampo::Numero, "nuFinal"},
    {68, 15, TipoCampo::Dinheiro, "vlBaseCalculoISSCupom"},
    {83, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {87, 9, TipoCampo::Numero, "sqServico"},
    {96, 4, TipoCampo::Numero, "aaRef"},
    {100, 2, TipoCampo::Numero, "mmRef"},
    {102, 1, TipoCampo::Texto, "flEstimativaCupomFiscal"},
    {103, 1, TipoCampo::Texto, "flServicoEducacao"},
};

inline constexpr Campo kH12[] = {
    {2, 1, TipoCampo::Texto, "flEscolaConveniada"},
    {3, 15, TipoCampo::Dinheiro, "vlAtrasado"},
    {18, 15, TipoCampo::Dinheiro, "vlMesAtual"},
    {33, 15, TipoCampo::Dinheiro, "vlDesconto"},
    {48, 15, TipoCampo::Dinheiro, "vlInadimplencia"},
    {63, 15, TipoCampo::Dinheiro, "vlBolsaConcedida"},
    {78, 15, TipoCampo::Dinheiro, "vlReceitaTributavel"},
    {93, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {97, 9, TipoCampo::Numero, "sqServico"},
    {106, 4, TipoCampo::Numero, "aaRef"},
    {110, 2, TipoCampo::Numero, "mmRef"},
    {112, 15, TipoCampo::Dinheiro, "vlReceitaSujeitoRetencao"},
    {127, 15, TipoCampo::Dinheiro, "vlReceitaAntecipada"},
    {142, 15, TipoCampo::Dinheiro, "vlReceitaAntecipadaCompetencia"},
    {157, 9, TipoCampo::Numero, "sqMovimentoEconomico"},
    {166, 1, TipoCampo::Texto, "flImuneServicoEducacao"},
    // appended
    {167, 7, TipoCampo::Numero, "cdAtividade"},
    {174, 1, TipoCampo::Texto, "flEstimativaMovEconomico"},
};

inline constexpr Campo kH13[] = {
    {2, 4, TipoCampo::Numero, "aaRefCompensacao"},
    {6, 2, TipoCampo::Numero, "mmRefCompensacao"},
    {8, 3, TipoCampo::Numero, "cdMotivoCompensacao"},
    {11, 15, TipoCampo::Dinheiro, "vlACompensar"},
    {26, 15, TipoCampo::Dinheiro, "vlCompensado"},
    {41, 4, TipoCampo::Numero, "aaRef"},
    {45, 2, TipoCampo::Numero, "mmRef"},
    {47, 100, TipoCampo::Texto, "dsOutroMotivo"},
};

inline constexpr Campo kH14[] = {
    {2, 4, TipoCampo::Numero, "aaRef"},
    {6, 2, TipoCampo::Numero, "mmRef"},
    {8, 9, TipoCampo::Numero, "nuProfissionaisHabilitados"},
    {17, 15, TipoCampo::Dinheiro, "vlISS"},
};

inline constexpr Campo kH15[] = {
    {2, 100, TipoCampo::Texto, "dsRazaoSocialPrestador"},
    {102, 1, TipoCampo::Texto, "stTipoPessoa"},
    {103, 9, TipoCampo::Numero, "nuCNPJCPFBasePrestador"},
    {112, 4, TipoCampo::Numero, "nuCNPJCPFFilialPrestador"},
    {116, 2, TipoCampo::Numero, "nuCNPJCPFDigitoPrestador"},
    {118, 6, TipoCampo::Numero, "nuINMBasePrestador"},
    {124, 3, TipoCampo::Numero, "nuINMFilialPrestador"},
    {127, 2, TipoCampo::Numero, "nuINMDigitoPrestador"},
    {129, 3, TipoCampo::Texto, "dsMunicipioPrestador"},  // the 3-letter code; the column is wider
};

inline constexpr std::array<Secao, 15> kSecoes = {{
    {1, "Contribuinte", 373, kH01, 363},
    {2, "AtividadeEconomicaContribuinte", 9, kH02, 9},
    {3, "Contador", 408, kH03, 408},
    {4, "Declaracao", 780, kH04, 778},
    {5, "ServicoPrestado", 467, kH05, 467},
    {6, "DeclaracaoServicoPrestado", 179, kH06, 179},
    {7, "NotaFiscalMaterial", 192, kH07, 177},
    {8, "NotaServicoSubEmpreitado", 228, kH08, 212},
    {9, "NotaFiscalRecebida", 103, kH09, 102},
    {10, "NotaFiscalEmitida", 308, kH10, 308},
    {11, "CupomEmitido", 103, kH11, 103},
    {12, "MovimentoEconomico", 174, kH12, 166},
    {13, "Compensacao", 146, kH13, 146},
    {14, "ProfissionaisHabilitados", 31, kH14, 31},
    {15, "Prestador", 131, kH15, 131},
}};

// The section of that number (1 to 15).
constexpr const Secao& secao(int numero) { return kSecoes[static_cast<std::size_t>(numero - 1)]; }

// The field of that column among the fields, or in the section. Asked in a
// constant expression, a column that is not there does not compile.
constexpr const Campo& campo(std::span<const Campo> campos, std::string_view coluna) {
    for (const Campo& c : campos)
        if (coluna == c.coluna) return c;
    throw std::out_of_range("no such field in the taxpayer file");
}
constexpr const Campo& campo(int numero, std::string_view coluna) { return campo(secao(numero).campos, coluna); }

// The fields a line of that length holds: all of them, or those before the
// appended ones on a line of the earlier length.
constexpr std::span<const Campo> camposDaLinha(const Secao& s, std::ptrdiff_t tamanho) {
    if (tamanho == s.comprimento) return s.campos;
    std::size_t n = 0;
    while (n < s.campos.size() && s.campos[n].posicao <= s.comprimentoAnterior) ++n;
    return s.campos.first(n);
}

// The widths of a whole file: today's, or those of files written before the
// appended fields.
enum class Leiaute { Atual, Anterior };

// Whether the section's lines gained appended fields, so that its width
// tells a file's layout.
constexpr bool temAcrescimos(const Secao& s) { return s.comprimentoAnterior != s.comprimento; }

// The line length of the section in a file of that layout.
constexpr int comprimentoNoLeiaute(const Secao& s, Leiaute l) {
    return l == Leiaute::Atual ? s.comprimento : s.comprimentoAnterior;
}

// The fields cover the line, and the earlier ones the earlier line.
constexpr bool contigua(const Secao& s) {
    return contiguos(s.campos, 2, s.comprimento) && s.comprimentoAnterior <= s.comprimento &&
           contiguos(camposDaLinha(s, s.comprimentoAnterior), 2, s.comprimentoAnterior);
}

constexpr bool todasContiguas() {
    for (std::size_t i = 0; i < kSecoes.size(); ++i)
        if (kSecoes[i].numero != static_cast<int>(i) + 1 || !contigua(kSecoes[i])) return false;
    return true;
}
static_assert(todasContiguas(), "a record layout has a gap, an overlap or a wrong line length");
static_assert(contiguos(kIdentificacao, 3, kComprimentoIdentificacao),
              "the identification line has a gap, an overlap or a wrong length");
static_assert(std::size(kH01) == 17 && std::size(kH03) == 19 && std::size(kH04) == 41 && std::size(kH05) == 21 &&
              std::size(kH06) == 13 && std::size(kH07) == 14 && std::size(kH08) == 21 && std::size(kH09) == 17 &&
              std::size(kH10) == 28 && std::size(kH11) == 12 && std::size(kH12) == 18 && std::size(kH13) == 8 &&
              std::size(kH14) == 4 && std::size(kH15) == 9,
              "a record has the wrong number of fields");

}  // namespace kvo::layout_contribuinte
