#pragma once
// The records of the declaration file for sending: the identification line,
// the taxpayer, activity, declaration and accountant records, and the
// sections of declared services and fiscal documents. Each is a table of
// its fields in the order they stand on the line; the writer works only
// from these tables.
//
// Lines and fields are as layout_registro describes them. A column whose
// Null is written as zero rather than blanks is read as such by the
// section's query (see zeroSeNulo).

#include "core/rules/LayoutRegistro.h"

#include <array>
#include <span>

namespace kvo::layout_declaracao {

using Campo = layout_registro::Campo;

struct Secao {
    int numero;             // 5 to 14
    const char* tabela;     // the table whose rows the section lists
    int comprimento;        // line length, the "L" included
    std::span<const Campo> campos;
    // Columns written as 0 when Null (unused entries stay null).
    std::array<const char*, 3> zeroSeNulo{};
};

// The identification line from position 19 to 431: before it "ID", the
// writing date, mmRef and aaRef (its digits as stored); after it "VR" and
// the program version. Names that are no column are values the writer
// computes.
inline constexpr int kInicioIdentificacao = 19;
inline constexpr int kFimIdentificacao = 431;
inline constexpr Campo kID[] = {
    {19, 100, "A", "dsRazaoSocial"},
    {119, 1, "A", "stTipoPessoa"},
    {120, 9, "N", "nuCNPJCPFBase"},
    {129, 4, "N", "nuCNPJCPFFilial"},
    {133, 2, "N", "nuCNPJCPFDigito"},
    {135, 6, "N", "nuINMBase"},
    {141, 3, "N", "nuINMFilial"},
    {144, 2, "N", "nuINMDigito"},
    {146, 8, "N", "nuCEP"},
    {154, 1, "A", "flEnderecoDiferenteDecAnterior"},
    {155, 1, "A", "flRetificadora"},
    {156, 1, "A", "flSemMovimento"},
    {157, 9, "N", "qtNotasEmitidas"},
    {166, 9, "N", "qtCupons"},
    {175, 9, "N", "qtNotasRecebidas"},
    {184, 9, "N", "qtNotasRecebidasTipo6"},
    {193, 18, "M", "vlTotalFaturado"},
    {211, 18, "M", "vlReceitaSujeitoRetencao"},
    {229, 18, "M", "vlProducaoTotal"},
    {247, 18, "M", "vlMaterialTotal"},
    {265, 18, "M", "vlSubEmpreitadaTotal"},
    {283, 18, "M", "vlBaseCalculoProprio"},
    {301, 15, "M", "vlISSProprioDeclarado"},
    {316, 18, "M", "vlTotalNotaRecebida"},
    {334, 18, "M", "vlBaseCalculoRetido"},
    {352, 15, "M", "vlISSRetidoDeclarado"},
    {367, 15, "M", "vlCompensado"},
    {382, 9, "N", "qtNotasEmitidasTipo6"},
    {391, 9, "N", "nuProfissionaisHabilitados"},
    {400, 8, "N", "nuCEPResp"},
    {408, 12, "N", "nuProtocolo"},
    {420, 1, "A", "flOpcaoSimplesNacional"},
    {421, 1, "A", "flOpcaoNFS"},
    {422, 10, "D", "dthabilitadoNFS"},
};

// The taxpayer (Contribuinte).
inline constexpr Campo kH01[] = {
    {2, 100, "A", "dsRazaoSocial"},   {102, 100, "A", "nmFantasia"},  {202, 11, "A", "nuTelefone"},
    {213, 11, "A", "nuFax"},          {224, 1, "A", "stTipoPessoa"},  {225, 50, "A", "dsEndereco"},
    {275, 28, "A", "dsEdificio"},     {303, 50, "A", "dsComplemento"}, {353, 30, "A", "dsBairro"},
    {383, 8, "N", "nuCEP"},           {391, 9, "A", "nuEndereco"},    {400, 50, "A", "dsEmail"},
    {450, 2, "A", "stTipoServicoPrestado"}, {452, 10, "D", "dthabilitadoNFS"},
};
inline constexpr int kComprimentoH01 = 461;

// An activity (AtividadeEconomicaContribuinte).
inline constexpr Campo kH02[] = {
    {2, 7, "N", "cdAtividade"},
    {9, 1, "A", "flAtividadePrincipal"},
};
inline constexpr int kComprimentoH02 = 9;

// The declaration (Declaracao).
inline constexpr Campo kH03[] = {
    {2, 8, "N", "nuCRCBase"},
    {10, 2, "N", "nuCRCDigito"},
    {12, 2, "A", "sgUFCRC"},
    {14, 18, "M", "vlBaseCalculoProprio"},
    {32, 15, "M", "vlISSProprioDeclarado"},
    {47, 18, "M", "vlBaseCalculoRetido"},
    {65, 15, "M", "vlISSRetidoDeclarado"},
    {80, 15, "M", "vlTotalNotaRecebida"},
    {95, 15, "M", "vlTotalFaturado"},
    {110, 15, "M", "vlReceitaSujeitoRetencao"},
    {125, 15, "M", "vlISSTotal"},
    {140, 15, "M", "vlBaseCalculoISSTotal"},
    {155, 15, "M", "vlMaterialTotal"},
    {170, 15, "M", "vlSubEmpProdTotal"},
    {185, 15, "M", "vlISSRetidoTerceiro"},
    {200, 1, "A", "flRetificadora"},
    {201, 1, "A", "flSemMovimento"},
    {202, 40, "A", "nmResponsavelInformacao"},
    {242, 11, "A", "nuTelefoneResponsavel"},
    {253, 2, "N", "cdQualificacao"},
    {255, 1, "A", "flEnderecoDiferenteDecAnterior"},
    {256, 2, "A", "stTipoServicoPrestado"},
    {258, 1, "A", "flEstimativaCupomFiscal"},
    {259, 1, "A", "flEstimativaMovEconomico"},
    {260, 50, "A", "dsEnderecoResp"},
    {310, 28, "A", "dsEdificioResp"},
    {338, 50, "A", "dsComplementoResp"},
    {388, 30, "A", "dsBairroResp"},
    {418, 9, "A", "nuEnderecoResp"},
    {427, 9, "N", "nuCPFBaseResponsavel"},
    {436, 2, "A", "nuCPFDigitoResponsavel"},  // as text: below 10 a blank and one digit
    {438, 1, "A", "flEndDiferenteAntResp"},
    {439, 50, "A", "dsEmailResp"},
    {489, 1, "A", "flOpcaoSimplesNacional"},
    {490, 1, "A", "flOpcaoNFS"},
    {491, 255, "A", "dsObservacao"},
};
inline constexpr int kComprimentoH03 = 745;

// The accountant (Contador). Its address fields stand in another order
// than the taxpayer's.
inline constexpr Campo kH04[] = {
    {2, 8, "N", "nuCRCBase"},           {10, 2, "N", "nuCRCDigito"},     {12, 2, "A", "sgUFCRC"},
    {14, 1, "A", "stTipoPessoa"},       {15, 100, "A", "nmContador"},    {115, 50, "A", "dsEndereco"},
    {165, 28, "A", "dsEdificio"},       {193, 50, "A", "dsComplemento"}, {243, 9, "A", "nuEndereco"},
    {252, 30, "A", "dsBairro"},         {282, 8, "N", "nuCEP"},          {290, 30, "A", "dsMunicipio"},
    {320, 2, "A", "sgUF"},              {322, 11, "A", "nuTelefone"},    {333, 11, "A", "nuFax"},
    {344, 50, "A", "dsEmail"},          {394, 9, "N", "nuCNPJCPFBaseContador"},
    {403, 4, "N", "nuCNPJCPFFilialContador"}, {407, 2, "N", "nuCNPJCPFDigitoContador"},
};
inline constexpr int kComprimentoH04 = 408;

inline constexpr Campo kH05[] = {
    {2, 9, "N", "sqServico"},
    {11, 100, "A", "nmRazaoSocialCliente"},
    {111, 50, "A", "dsEndereco"},
    {161, 50, "A", "dsComplemento"},
    {211, 9, "A", "nuEndereco"},
    {220, 30, "A", "dsBairro"},
    {250, 8, "N", "nuCEP"},
    {258, 30, "A", "dsMunicipio"},
    {288, 2, "A", "sgUF"},
    {290, 9, "N", "nuCNPJCPFBaseCliente"},
    {299, 4, "N", "nuCNPJCPFFilialCliente"},
    {303, 2, "N", "nuCNPJCPFDigitoCliente"},
    {305, 10, "N", "nuAlvara"},
    {315, 9, "N", "nuIncImobiliaria"},
    {324, 2, "A", "stTipoServico"},
    {326, 1, "A", "stTipoDeducaoMaterial"},
    {327, 100, "A", "dsServico"},
    {427, 10, "D", "dtInicio"},
    {437, 10, "D", "dtFinal"},
    {447, 4, "%", "pcAliquotaISS"},
    {451, 19, "T", "tsCriacao"},
};

inline constexpr Campo kH06[] = {
    {2, 9, "N", "sqServico"},
    {11, 4, "%", "pcAliquotaISS"},
    {15, 18, "M", "vlServicoTributavel"},
    {33, 18, "M", "vlBaseISSServico"},
    {51, 18, "M", "vlISSServicoPrestado"},
    {69, 18, "M", "vlISSRetidoTerceiro"},
    {87, 18, "M", "vlISSProprioDevido"},
    {105, 15, "M", "vlMaterial"},  // 15 positions between amounts of 18
    {120, 18, "M", "vlSubEmpProd"},
    {138, 18, "M", "vlSaldoDeducaoInicial"},
    {156, 18, "M", "vlSaldoDeducao"},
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
    {171, 15, "M", "vlMaterialAplicado"},
    {186, 1, "A", "stOperacao"},
};

inline constexpr Campo kH08[] = {
    {2, 9, "N", "sqServico"},
    {11, 10, "D", "dtEmissaoNFSubEmp"},
    {21, 5, "A", "cdSerieNFiscalSubEmp"},
    {26, 5, "A", "cdSubSerieNFiscalSubEmp"},
    {31, 10, "N", "nuNotaFiscalSubEmp"},
    {41, 2, "N", "cdTipoDocumento"},
    {43, 15, "M", "vlServicoSubEmp"},
    {58, 1, "A", "flISSRetidoNFSubEmp"},
    {59, 4, "%", "pcAliquotaISS"},
    {63, 15, "M", "vlISSRetidoSubEmp"},
    {78, 100, "A", "dsRazaoSocSubEmp"},
    {178, 9, "N", "nuCNPJCPFBaseSubEmp"},
    {187, 4, "N", "nuCNPJCPFFilialSubEmp"},
    {191, 2, "N", "nuCNPJCPFDigitoSubEmp"},
    {193, 3, "A", "flMunicipioPrestador"},
    {196, 1, "A", "stTipoServicoPublicidade"},
    {197, 10, "D", "dtPagamentoNFSubEmp"},
    {207, 15, "M", "vlServicoAplicado"},
    {222, 1, "A", "FLPrestadorSimplesNacional"},
};

inline constexpr Campo kH09[] = {
    {2, 10, "D", "dtEmissaoNFiscalRec"},
    {12, 5, "A", "cdSerieNFiscalRec"},
    {17, 5, "A", "cdSubSerieNFiscalRec"},
    {22, 10, "N", "nuNotaFiscalRec"},
    {32, 2, "N", "cdTipoDocumento"},
    {34, 15, "M", "vlServicoNFiscalRec"},
    {49, 1, "A", "flISSRetidoNFiscalRec"},
    {50, 4, "%", "pcAliquotaISS"},
    {54, 15, "M", "vlISSRetidoNFiscalRec"},
    {69, 9, "N", "nuCNPJCPFBasePrestador"},
    {78, 4, "N", "nuCNPJCPFFilialPrestador"},
    {82, 2, "N", "nuCNPJCPFDigitoPrestador"},
    {84, 3, "A", "flMunicipioPrestador"},
    {87, 10, "D", "dtPagamentoNFiscalRec"},
    {97, 1, "A", "FLPrestadorSimplesNacional"},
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
    {141, 10, "A", "nuOcorrenciaRoubo"},
    {151, 10, "D", "dtPublicacao"},
    {161, 100, "A", "dsOutroMotivo"},
    {261, 14, "N", "nuMaquina"},
    {275, 14, "N", "nuContadorZ"},
    {289, 14, "N", "nuCupomFiscal"},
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
    {96, 1, "A", "flEstimativaCupomFiscal"},
    {97, 1, "A", "flServicoEducacao"},
};

inline constexpr Campo kH12[] = {
    {2, 1, "A", "flEscolaConveniada"},
    {3, 15, "M", "vlAtrasado"},
    {18, 15, "M", "vlMesAtual"},
    {33, 15, "M", "vlDesconto"},
    {48, 15, "M", "vlInadimplencia"},
    {63, 15, "M", "vlBolsaConcedida"},
    {78, 15, "M", "vlReceitaTributavel"},
    {93, 15, "M", "vlReceitaSujeitoRetencao"},
    {108, 4, "%", "pcAliquotaISS"},
    {112, 9, "N", "sqServico"},
    {121, 1, "A", "flEstimativaMovEconomico"},
    {122, 7, "N", "cdAtividade"},
    {129, 15, "M", "vlReceitaAntecipada"},
    {144, 15, "M", "vlReceitaAntecipadaCompetencia"},
    {159, 9, "N", "sqMovimentoEconomico"},
    {168, 1, "A", "flImuneServicoEducacao"},
};

inline constexpr Campo kH13[] = {
    {2, 4, "N", "aaRefCompensacao"},
    {6, 2, "N", "mmRefCompensacao"},
    {8, 3, "N", "cdMotivoCompensacao"},
    {11, 15, "M", "vlACompensar"},
    {26, 15, "M", "vlCompensado"},
    {41, 100, "A", "dsOutroMotivo"},
};

inline constexpr Campo kH14[] = {
    {2, 9, "N", "nuProfissionaisHabilitados"},
    {11, 15, "M", "vlISS"},
};

// H05 lists the declared service (ServicoPrestado) of each of the
// declaration's DeclaracaoServicoPrestado rows; H06 the same rows' values,
// in the same order.
inline constexpr std::array<Secao, 10> kSecoes = {{
    {5, "ServicoPrestado", 469, kH05, {}},
    {6, "DeclaracaoServicoPrestado", 173, kH06, {}},
    {7, "NotaFiscalMaterial", 186, kH07, {}},
    {8, "NotaServicoSubEmpreitado", 222, kH08, {}},
    {9, "NotaFiscalRecebida", 97, kH09, {}},
    {10, "NotaFiscalEmitida", 302, kH10,
     {"nuCNPJCPFBaseTomador", "nuCNPJCPFFilialTomador", "nuCNPJCPFDigitoTomador"}},
    {11, "CupomEmitido", 97, kH11, {}},
    {12, "MovimentoEconomico", 168, kH12, {"sqServico"}},
    {13, "Compensacao", 140, kH13, {}},
    {14, "ProfissionaisHabilitados", 25, kH14, {}},
}};

using layout_registro::contiguos;

constexpr bool todasContiguas() {
    if (!contiguos(kID, kInicioIdentificacao, kFimIdentificacao) || !contiguos(kH01, 2, kComprimentoH01) ||
        !contiguos(kH02, 2, kComprimentoH02) || !contiguos(kH03, 2, kComprimentoH03) ||
        !contiguos(kH04, 2, kComprimentoH04))
        return false;
    for (std::size_t i = 0; i < kSecoes.size(); ++i)
        if (kSecoes[i].numero != static_cast<int>(i) + 5 || !contiguos(kSecoes[i].campos, 2, kSecoes[i].comprimento))
            return false;
    return true;
}
static_assert(todasContiguas(), "a record layout has a gap, an overlap or a wrong line length");
static_assert(std::size(kID) == 34 && std::size(kH01) == 14 && std::size(kH03) == 36 && std::size(kH04) == 19 &&
                  std::size(kH05) == 21 && std::size(kH06) == 11 && std::size(kH07) == 12 && std::size(kH08) == 19 &&
                  std::size(kH09) == 15 && std::size(kH10) == 26 && std::size(kH11) == 10 && std::size(kH12) == 16 &&
                  std::size(kH13) == 6 && std::size(kH14) == 2,
              "a record has the wrong number of fields");

}  // namespace kvo::layout_declaracao
