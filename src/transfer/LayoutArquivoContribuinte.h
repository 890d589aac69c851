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
    {3, 10, "D", "dataExportacao"},
    {13, 9, "N", "nuCNPJCPFBase"},
    {22, 4, "N", "nuCNPJCPFFilial"},
    {26, 2, "N", "nuCNPJCPFDigito"},
    {28, kLarguraRazaoSocial, "A", "dsRazaoSocial"},
    {128, 6, "N", "primeiraCompetencia"},
    {134, 6, "N", "ultimaCompetencia"},
};

inline constexpr Campo kH01[] = {
    {2, 6, "N", "nuINMBase"},          {8, 3, "N", "nuINMFilial"},
    {11, 2, "N", "nuINMDigito"},       {13, 100, "A", "nmFantasia"},
    {113, 11, "A", "nuTelefone"},      {124, 11, "A", "nuFax"},
    {135, 1, "A", "stTipoPessoa"},     {136, 50, "A", "dsEndereco"},
    {186, 28, "A", "dsEdificio"},      {214, 50, "A", "dsComplemento"},
    {264, 30, "A", "dsBairro"},        {294, 8, "N", "nuCEP"},
    {302, 9, "A", "nuEndereco"},       {311, 50, "A", "dsEmail"},
    {361, 2, "A", "stTipoServicoPrestado"}, {363, 1, "A", "flExisteDeclaracaoGravada"},
    // appended
    {364, 10, "D", "dthabilitadoNFS"},
};

inline constexpr Campo kH02[] = {
    {2, 7, "N", "cdAtividade"},
    {9, 1, "A", "flAtividadePrincipal"},
};

inline constexpr Campo kH03[] = {
    {2, 8, "N", "nuCRCBase"},           {10, 2, "N", "nuCRCDigito"},
    {12, 2, "A", "sgUFCRC"},            {14, 1, "A", "stTipoPessoa"},
    {15, 100, "A", "nmContador"},       {115, 50, "A", "dsEndereco"},
    {165, 28, "A", "dsEdificio"},       {193, 50, "A", "dsComplemento"},
    {243, 9, "A", "nuEndereco"},        {252, 30, "A", "dsBairro"},
    {282, 8, "N", "nuCEP"},             {290, 30, "A", "dsMunicipio"},
    {320, 2, "A", "sgUF"},              {322, 11, "A", "nuTelefone"},
    {333, 11, "A", "nuFax"},            {344, 50, "A", "dsEmail"},
    {394, 9, "N", "nuCNPJCPFBaseContador"}, {403, 4, "N", "nuCNPJCPFFilialContador"},
    {407, 2, "N", "nuCNPJCPFDigitoContador"},
};

inline constexpr Campo kH04[] = {
    {2, 4, "N", "aaRef"},
    {6, 2, "N", "mmRef"},
    {8, 8, "N", "nuCRCBase"},
    {16, 2, "N", "nuCRCDigito"},
    {18, 2, "A", "sgUFCRC"},
    {20, 18, "M", "vlBaseCalculoProprio"},
    {38, 15, "M", "vlISSProprioDeclarado"},
    {53, 18, "M", "vlBaseCalculoRetido"},
    {71, 15, "M", "vlISSRetidoDeclarado"},
    {86, 15, "M", "vlTotalNotaRecebida"},
    {101, 15, "M", "vlTotalFaturado"},
    {116, 15, "M", "vlReceitaSujeitoRetencao"},
    {131, 15, "M", "vlISSTotal"},
    {146, 15, "M", "vlBaseCalculoISSTotal"},
    {161, 15, "M", "vlMaterialTotal"},
    {176, 15, "M", "vlSubEmpProdTotal"},
    {191, 15, "M", "vlISSRetidoTerceiro"},
    {206, 1, "A", "flRetificadora"},
    {207, 1, "A", "flSemMovimento"},
    {208, 40, "A", "nmResponsavelInformacao"},
    {248, 11, "A", "nuTelefoneResponsavel"},
    {259, 2, "N", "cdQualificacao"},
    {261, 1, "A", "flEnderecoDiferenteDecAnterior"},
    {262, 2, "A", "stTipoServicoPrestado"},
    {264, 1, "A", "flEstimativaCupomFiscal"},
    {265, 1, "A", "flEstimativaMovEconomico"},
    {266, 50, "A", "dsEnderecoResp"},
    {316, 28, "A", "dsEdificioResp"},
    {344, 50, "A", "dsComplementoResp"},
    {394, 30, "A", "dsBairroResp"},
    {424, 8, "A", "nuCEPResp"},  // text in this record
    {432, 9, "A", "nuEnderecoResp"},
    {441, 9, "N", "nuCPFBaseResponsavel"},
    {450, 2, "A", "nuCPFDigitoResponsavel"},  // digits right-aligned: below 10 a blank and one digit
    {452, 1, "A", "flEndDiferenteAntResp"},
    {453, 20, "A", "nuProtocolo"},
    {473, 50, "A", "dsEmailResp"},
    {523, 255, "A", "dsObservacao"},
    {778, 1, "A", "flServicoEducacao"},
    // appended
    {779, 1, "A", "flOpcaoSimplesNacional"},
    {780, 1, "A", "flOpcaoNFS"},
};

inline constexpr Campo kH05[] = {
    {2, 9, "N", "sqServico"},               {11, 100, "A", "nmRazaoSocialCliente"},
    {111, 50, "A", "dsEndereco"},           {161, 50, "A", "dsComplemento"},
    {211, 9, "A", "nuEndereco"},            {220, 30, "A", "dsBairro"},
    {250, 8, "N", "nuCEP"},                 {258, 30, "A", "dsMunicipio"},
    {288, 2, "A", "sgUF"},                  {290, 9, "N", "nuCNPJCPFBaseCliente"},
    {299, 4, "N", "nuCNPJCPFFilialCliente"}, {303, 2, "N", "nuCNPJCPFDigitoCliente"},
    {305, 9, "N", "nuAlvara"},
    {314, 8, "N", "nuIncImobiliaria"},  // the number without its check digit, which the reader rebuilds
    {322, 2, "A", "stTipoServico"},         {324, 1, "A", "stTipoDeducaoMaterial"},
    {325, 100, "A", "dsServico"},           {425, 10, "D", "dtInicio"},
    {435, 10, "D", "dtFinal"},              {445, 4, "%", "pcAliquotaISS"},
    {449, 19, "T", "tsCriacao"},
};

inline constexpr Campo kH06[] = {
    {2, 9, "N", "sqServico"},
    {11, 4, "N", "aaRef"},
    {15, 2, "N", "mmRef"},
    {17, 4, "%", "pcAliquotaISS"},
    {21, 18, "M", "vlServicoTributavel"},
    {39, 18, "M", "vlBaseISSServico"},
    {57, 18, "M", "vlISSServicoPrestado"},
    {75, 18, "M", "vlISSRetidoTerceiro"},
    {93, 18, "M", "vlISSProprioDevido"},
    {111, 15, "M", "vlMaterial"},  // 15 positions, not 18 like the amounts around it
    {126, 18, "M", "vlSubEmpProd"},
    {144, 18, "M", "vlSaldoDeducaoInicial"},
    {162, 18, "M", "vlSaldoDeducao"},
};

inline constexpr Campo kH07[] = {
    {2, 9, "N", "sqServico"},
    {11, 10, "D", "dtEmissaoNFiscalMaterial"},
    {21, 10, "N", "nuNotaFiscalMaterial"},
    {31, 5, "A", "cdSerieNFiscalMaterial"},
    {36, 5, "A", "cdSubSerieNFiscalMaterial"},
    {41, 15, "M", "vlMaterial"},
    {56, 100, "A", "dsRazaoSocialFornecedor"},
    {156, 9, "N", "nuCNPJBaseFornecedor"},
    {165, 4, "N", "nuCNPJFilialFornecedor"},
    {169, 2, "N", "nuCNPJDigitoFornecedor"},
    {171, 4, "N", "aaRef"},
    {175, 2, "N", "mmRef"},
    {177, 1, "A", "stOperacao"},
    // appended
    {178, 15, "M", "vlMaterialAplicado"},
};

inline constexpr Campo kH08[] = {
    {2, 9, "N", "sqServico"},
    {11, 4, "N", "aaRef"},
    {15, 2, "N", "mmRef"},
    {17, 10, "D", "dtEmissaoNFSubEmp"},
    {27, 5, "A", "cdSerieNFiscalSubEmp"},
    {32, 5, "A", "cdSubSerieNFiscalSubEmp"},
    {37, 10, "N", "nuNotaFiscalSubEmp"},
    {47, 2, "N", "cdTipoDocumento"},
    {49, 15, "M", "vlServicoSubEmp"},
    {64, 1, "A", "flISSRetidoNFSubEmp"},
    {65, 15, "M", "vlISSRetidoSubEmp"},
    {80, 100, "A", "dsRazaoSocSubEmp"},
    {180, 9, "N", "nuCNPJCPFBaseSubEmp"},
    {189, 4, "N", "nuCNPJCPFFilialSubEmp"},
    {193, 2, "N", "nuCNPJCPFDigitoSubEmp"},
    {195, 3, "A", "flMunicipioPrestador"},
    {198, 1, "A", "stTipoServicoPublicidade"},
    {199, 4, "%", "pcAliquotaISS"},
    {203, 10, "D", "dtPagamentoNFSubEmp"},
    // appended
    {213, 15, "M", "vlServicoAplicado"},
    {228, 1, "A", "FLPrestadorSimplesNacional"},
};

inline constexpr Campo kH09[] = {
    {2, 4, "N", "aaRef"},
    {6, 2, "N", "mmRef"},
    {8, 10, "D", "dtEmissaoNFiscalRec"},
    {18, 5, "A", "cdSerieNFiscalRec"},
    {23, 5, "A", "cdSubSerieNFiscalRec"},
    {28, 10, "N", "nuNotaFiscalRec"},
    {38, 2, "N", "cdTipoDocumento"},
    {40, 15, "M", "vlServicoNFiscalRec"},
    {55, 1, "A", "flISSRetidoNFiscalRec"},
    {56, 4, "%", "pcAliquotaISS"},
    {60, 15, "M", "vlISSRetidoNFiscalRec"},
    {75, 9, "N", "nuCNPJCPFBasePrestador"},
    {84, 4, "N", "nuCNPJCPFFilialPrestador"},
    {88, 2, "N", "nuCNPJCPFDigitoPrestador"},
    {90, 3, "A", "flMunicipioPrestador"},
    {93, 10, "D", "dtPagamentoNFiscalRec"},
    // appended
    {103, 1, "A", "FLPrestadorSimplesNacional"},
};

inline constexpr Campo kH10[] = {
    {2, 10, "D", "dtEmissaoNFiscalEmit"},
    {12, 5, "A", "cdSerieNFiscalEmit"},
    {17, 5, "A", "cdSubSerieNFiscalEmit"},
    {22, 10, "N", "nuNotaFiscalEmit"},
    {32, 2, "N", "cdTipoDocumento"},
    {34, 1, "A", "stSituacaoNotaFiscal"},
    {35, 15, "M", "vlServicoNFiscalEmit"},
    {50, 4, "%", "pcAliquotaISS"},
    {54, 15, "M", "vlISSNFiscalEmit"},
    {69, 7, "N", "cdAtividade"},
    {76, 9, "N", "nuCNPJCPFBaseTomador"},
    {85, 4, "N", "nuCNPJCPFFilialTomador"},
    {89, 2, "N", "nuCNPJCPFDigitoTomador"},
    {91, 9, "N", "sqMotivo"},
    {100, 10, "D", "dtEmissaoNFSubstituta"},
    {110, 5, "A", "cdSerieNFSubstituta"},
    {115, 5, "A", "cdSubSerieNFSubstituta"},
    {120, 10, "N", "nuNotaFiscalSubstituta"},
    {130, 2, "N", "cdTipoDocumentoNotaSubstituta"},
    {132, 9, "N", "sqServico"},
    {141, 4, "N", "aaRef"},
    {145, 2, "N", "mmRef"},
    {147, 10, "A", "nuOcorrenciaRoubo"},
    {157, 10, "D", "dtPublicacao"},
    {167, 100, "A", "dsOutroMotivo"},
    {267, 14, "N", "nuMaquina"},
    {281, 14, "N", "nuContadorZ"},
    {295, 14, "N", "nuCupomFiscal"},
};

inline constexpr Campo kH11[] = {
    {2, 10, "D", "dtReducaoZ"},
    {12, 14, "N", "nuContadorZ"},
    {26, 14, "N", "nuMaquina"},
    {40, 14, "N", "nuInicial"},
    {54, 14, "N", "nuFinal"},
    {68, 15, "M", "vlBaseCalculoISSCupom"},
    {83, 4, "%", "pcAliquotaISS"},
    {87, 9, "N", "sqServico"},
    {96, 4, "N", "aaRef"},
    {100, 2, "N", "mmRef"},
    {102, 1, "A", "flEstimativaCupomFiscal"},
    {103, 1, "A", "flServicoEducacao"},
};

inline constexpr Campo kH12[] = {
    {2, 1, "A", "flEscolaConveniada"},
    {3, 15, "M", "vlAtrasado"},
    {18, 15, "M", "vlMesAtual"},
    {33, 15, "M", "vlDesconto"},
    {48, 15, "M", "vlInadimplencia"},
    {63, 15, "M", "vlBolsaConcedida"},
    {78, 15, "M", "vlReceitaTributavel"},
    {93, 4, "%", "pcAliquotaISS"},
    {97, 9, "N", "sqServico"},
    {106, 4, "N", "aaRef"},
    {110, 2, "N", "mmRef"},
    {112, 15, "M", "vlReceitaSujeitoRetencao"},
    {127, 15, "M", "vlReceitaAntecipada"},
    {142, 15, "M", "vlReceitaAntecipadaCompetencia"},
    {157, 9, "N", "sqMovimentoEconomico"},
    {166, 1, "A", "flImuneServicoEducacao"},
    // appended
    {167, 7, "N", "cdAtividade"},
    {174, 1, "A", "flEstimativaMovEconomico"},
};

inline constexpr Campo kH13[] = {
    {2, 4, "N", "aaRefCompensacao"},
    {6, 2, "N", "mmRefCompensacao"},
    {8, 3, "N", "cdMotivoCompensacao"},
    {11, 15, "M", "vlACompensar"},
    {26, 15, "M", "vlCompensado"},
    {41, 4, "N", "aaRef"},
    {45, 2, "N", "mmRef"},
    {47, 100, "A", "dsOutroMotivo"},
};

inline constexpr Campo kH14[] = {
    {2, 4, "N", "aaRef"},
    {6, 2, "N", "mmRef"},
    {8, 9, "N", "nuProfissionaisHabilitados"},
    {17, 15, "M", "vlISS"},
};

inline constexpr Campo kH15[] = {
    {2, 100, "A", "dsRazaoSocialPrestador"},
    {102, 1, "A", "stTipoPessoa"},
    {103, 9, "N", "nuCNPJCPFBasePrestador"},
    {112, 4, "N", "nuCNPJCPFFilialPrestador"},
    {116, 2, "N", "nuCNPJCPFDigitoPrestador"},
    {118, 6, "N", "nuINMBasePrestador"},
    {124, 3, "N", "nuINMFilialPrestador"},
    {127, 2, "N", "nuINMDigitoPrestador"},
    {129, 3, "A", "dsMunicipioPrestador"},  // the 3-letter code; the column is wider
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
