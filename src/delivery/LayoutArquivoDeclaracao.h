/*
 * Fixes, as constexpr tables, where each field of every record of the declaration file stands: its
 * first position, its width, how it is formatted, and the column it is taken from. The
 * identification line and records H01 to H04 have their own tables and lengths. Sections 5 to 14
 * are bundled in kSecoes with their source table, line length and zero-for-Null columns.
 * todasContiguas and two static_asserts check at compile time that each table tiles its line from
 * start to end and that the field counts are as listed, so a mistyped position or width stops the
 * build.
 */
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

// One section of lines, one per row of its table, laid out by campos. comprimento is also the last
// position of the last field: in section 6, vlSaldoDeducao starts at 156 with width 18 and ends at
// 173. zeroSeNulo holds up to three column names; section 10 fills all three and section 12 fills
// one.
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
// 431 is where the last field, dthabilitadoNFS, ends: it starts at 422, is 10 wide, and 422 + 10 -
// 1 = 431.
inline constexpr int kFimIdentificacao = 431;
// Several columns here recur in H01 and H03 with other widths. vlTotalFaturado takes 18 positions
// here and 15 in H03, while vlBaseCalculoProprio takes 18 in both.
inline constexpr Campo kID[] = {
    {19, 100, TipoCampo::Texto, "dsRazaoSocial"},
    {119, 1, TipoCampo::Texto, "stTipoPessoa"},
    {120, 9, TipoCampo::Numero, "nuCNPJCPFBase"},
    {129, 4, TipoCampo::Numero, "nuCNPJCPFFilial"},
    {133, 2, TipoCampo::Numero, "nuCNPJCPFDigito"},
    {135, 6, TipoCampo::Numero, "nuINMBase"},
    {141, 3, TipoCampo::Numero, "nuINMFilial"},
    {144, 2, TipoCampo::Numero, "nuINMDigito"},
    {146, 8, TipoCampo::Numero, "nuCEP"},
    {154, 1, TipoCampo::Texto, "flEnderecoDiferenteDecAnterior"},
    {155, 1, TipoCampo::Texto, "flRetificadora"},
    {156, 1, TipoCampo::Texto, "flSemMovimento"},
    {157, 9, TipoCampo::Numero, "qtNotasEmitidas"},
    {166, 9, TipoCampo::Numero, "qtCupons"},
    {175, 9, TipoCampo::Numero, "qtNotasRecebidas"},
    {184, 9, TipoCampo::Numero, "qtNotasRecebidasTipo6"},
    {193, 18, TipoCampo::Dinheiro, "vlTotalFaturado"},
    {211, 18, TipoCampo::Dinheiro, "vlReceitaSujeitoRetencao"},
    {229, 18, TipoCampo::Dinheiro, "vlProducaoTotal"},
    {247, 18, TipoCampo::Dinheiro, "vlMaterialTotal"},
    {265, 18, TipoCampo::Dinheiro, "vlSubEmpreitadaTotal"},
    {283, 18, TipoCampo::Dinheiro, "vlBaseCalculoProprio"},
    {301, 15, TipoCampo::Dinheiro, "vlISSProprioDeclarado"},
    {316, 18, TipoCampo::Dinheiro, "vlTotalNotaRecebida"},
    {334, 18, TipoCampo::Dinheiro, "vlBaseCalculoRetido"},
    {352, 15, TipoCampo::Dinheiro, "vlISSRetidoDeclarado"},
    {367, 15, TipoCampo::Dinheiro, "vlCompensado"},
    {382, 9, TipoCampo::Numero, "qtNotasEmitidasTipo6"},
    {391, 9, TipoCampo::Numero, "nuProfissionaisHabilitados"},
    {400, 8, TipoCampo::Numero, "nuCEPResp"},
    {408, 12, TipoCampo::Numero, "nuProtocolo"},
    {420, 1, TipoCampo::Texto, "flOpcaoSimplesNacional"},
    {421, 1, TipoCampo::Texto, "flOpcaoNFS"},
    {422, 10, TipoCampo::Data, "dthabilitadoNFS"},
};

// The taxpayer (Contribuinte).
inline constexpr Campo kH01[] = {
    {2, 100, TipoCampo::Texto, "dsRazaoSocial"},
    {102, 100, TipoCampo::Texto, "nmFantasia"},
    {202, 11, TipoCampo::Texto, "nuTelefone"},
    {213, 11, TipoCampo::Texto, "nuFax"},
    {224, 1, TipoCampo::Texto, "stTipoPessoa"},
    {225, 50, TipoCampo::Texto, "dsEndereco"},
    {275, 28, TipoCampo::Texto, "dsEdificio"},
    {303, 50, TipoCampo::Texto, "dsComplemento"},
    {353, 30, TipoCampo::Texto, "dsBairro"},
    {383, 8, TipoCampo::Numero, "nuCEP"},
    {391, 9, TipoCampo::Texto, "nuEndereco"},
    {400, 50, TipoCampo::Texto, "dsEmail"},
    {450, 2, TipoCampo::Texto, "stTipoServicoPrestado"},
    {452, 10, TipoCampo::Data, "dthabilitadoNFS"},
};
// The last field, dthabilitadoNFS, starts at 452 with width 10 and ends at 461. Like every record
// table here, this one starts at position 2, leaving position 1 outside its fields.
inline constexpr int kComprimentoH01 = 461;

// An activity (AtividadeEconomicaContribuinte).
inline constexpr Campo kH02[] = {
    {2, 7, TipoCampo::Numero, "cdAtividade"},
    {9, 1, TipoCampo::Texto, "flAtividadePrincipal"},
};
// An activity line is a 7-digit code at positions 2 to 8 and the principal-activity flag at 9.
inline constexpr int kComprimentoH02 = 9;

// The declaration (Declaracao).
inline constexpr Campo kH03[] = {
    {2, 8, TipoCampo::Numero, "nuCRCBase"},
    {10, 2, TipoCampo::Numero, "nuCRCDigito"},
    {12, 2, TipoCampo::Texto, "sgUFCRC"},
    {14, 18, TipoCampo::Dinheiro, "vlBaseCalculoProprio"},
    {32, 15, TipoCampo::Dinheiro, "vlISSProprioDeclarado"},
    {47, 18, TipoCampo::Dinheiro, "vlBaseCalculoRetido"},
    {65, 15, TipoCampo::Dinheiro, "vlISSRetidoDeclarado"},
    {80, 15, TipoCampo::Dinheiro, "vlTotalNotaRecebida"},
    {95, 15, TipoCampo::Dinheiro, "vlTotalFaturado"},
    {110, 15, TipoCampo::Dinheiro, "vlReceitaSujeitoRetencao"},
    {125, 15, TipoCampo::Dinheiro, "vlISSTotal"},
    {140, 15, TipoCampo::Dinheiro, "vlBaseCalculoISSTotal"},
    {155, 15, TipoCampo::Dinheiro, "vlMaterialTotal"},
    {170, 15, TipoCampo::Dinheiro, "vlSubEmpProdTotal"},
    {185, 15, TipoCampo::Dinheiro, "vlISSRetidoTerceiro"},
    {200, 1, TipoCampo::Texto, "flRetificadora"},
    {201, 1, TipoCampo::Texto, "flSemMovimento"},
    {202, 40, TipoCampo::Texto, "nmResponsavelInformacao"},
    {242, 11, TipoCampo::Texto, "nuTelefoneResponsavel"},
    {253, 2, TipoCampo::Numero, "cdQualificacao"},
    {255, 1, TipoCampo::Texto, "flEnderecoDiferenteDecAnterior"},
    {256, 2, TipoCampo::Texto, "stTipoServicoPrestado"},
    {258, 1, TipoCampo::Texto, "flEstimativaCupomFiscal"},
    {259, 1, TipoCampo::Texto, "flEstimativaMovEconomico"},
    {260, 50, TipoCampo::Texto, "dsEnderecoResp"},
    {310, 28, TipoCampo::Texto, "dsEdificioResp"},
    {338, 50, TipoCampo::Texto, "dsComplementoResp"},
    {388, 30, TipoCampo::Texto, "dsBairroResp"},
    {418, 9, TipoCampo::Texto, "nuEnderecoResp"},
    {427, 9, TipoCampo::Numero, "nuCPFBaseResponsavel"},
    {436, 2, TipoCampo::Texto, "nuCPFDigitoResponsavel"},  // as text: below 10 a blank and one digit
    {438, 1, TipoCampo::Texto, "flEndDiferenteAntResp"},
    {439, 50, TipoCampo::Texto, "dsEmailResp"},
    {489, 1, TipoCampo::Texto, "flOpcaoSimplesNacional"},
    {490, 1, TipoCampo::Texto, "flOpcaoNFS"},
    {491, 255, TipoCampo::Texto, "dsObservacao"},
};
// dsObservacao, 255 wide from position 491, makes the declaration line the longest record at 745
// positions.
inline constexpr int kComprimentoH03 = 745;

// The accountant (Contador). Its address fields stand in another order
// than the taxpayer's.
inline constexpr Campo kH04[] = {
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
// 408 is where nuCNPJCPFDigitoContador ends: it starts at 407 and is 2 wide.
inline constexpr int kComprimentoH04 = 408;

// Section 5 has one line per declared service. It ends with the 19-position creation stamp that
// ValidarTimeStamp makes distinct within its day.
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
    {305, 10, TipoCampo::Numero, "nuAlvara"},
    {315, 9, TipoCampo::Numero, "nuIncImobiliaria"},
    {324, 2, TipoCampo::Texto, "stTipoServico"},
    {326, 1, TipoCampo::Texto, "stTipoDeducaoMaterial"},
    {327, 100, TipoCampo::Texto, "dsServico"},
    {427, 10, TipoCampo::Data, "dtInicio"},
    {437, 10, TipoCampo::Data, "dtFinal"},
    {447, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {451, 19, TipoCampo::DataHora, "tsCriacao"},
};

// Section 6 carries the values of the same service rows as section 5, keyed by sqServico in
// positions 2 to 10.
inline constexpr Campo kH06[] = {
    {2, 9, TipoCampo::Numero, "sqServico"},
    {11, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {15, 18, TipoCampo::Dinheiro, "vlServicoTributavel"},
    {33, 18, TipoCampo::Dinheiro, "vlBaseISSServico"},
    {51, 18, TipoCampo::Dinheiro, "vlISSServicoPrestado"},
    {69, 18, TipoCampo::Dinheiro, "vlISSRetidoTerceiro"},
    {87, 18, TipoCampo::Dinheiro, "vlISSProprioDevido"},
    {105, 15, TipoCampo::Dinheiro, "vlMaterial"},  // 15 positions between amounts of 18
    {120, 18, TipoCampo::Dinheiro, "vlSubEmpProd"},
    {138, 18, TipoCampo::Dinheiro, "vlSaldoDeducaoInicial"},
    {156, 18, TipoCampo::Dinheiro, "vlSaldoDeducao"},
};

// Section 7 lists material fiscal notes, each naming its service by sqServico. The supplier's CNPJ
// is split 9, 4 and 2, as the taxpayer's is.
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
    {171, 15, TipoCampo::Dinheiro, "vlMaterialAplicado"},
    {186, 1, TipoCampo::Texto, "stOperacao"},
};

// Section 8 lists notes of sub-contracted services. flMunicipioPrestador takes 3 positions here
// and in section 9, unlike the one-character flags.
inline constexpr Campo kH08[] = {
    {2, 9, TipoCampo::Numero, "sqServico"},
    {11, 10, TipoCampo::Data, "dtEmissaoNFSubEmp"},
    {21, 5, TipoCampo::Texto, "cdSerieNFiscalSubEmp"},
    {26, 5, TipoCampo::Texto, "cdSubSerieNFiscalSubEmp"},
    {31, 10, TipoCampo::Numero, "nuNotaFiscalSubEmp"},
    {41, 2, TipoCampo::Numero, "cdTipoDocumento"},
    {43, 15, TipoCampo::Dinheiro, "vlServicoSubEmp"},
    {58, 1, TipoCampo::Texto, "flISSRetidoNFSubEmp"},
    {59, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {63, 15, TipoCampo::Dinheiro, "vlISSRetidoSubEmp"},
    {78, 100, TipoCampo::Texto, "dsRazaoSocSubEmp"},
    {178, 9, TipoCampo::Numero, "nuCNPJCPFBaseSubEmp"},
    {187, 4, TipoCampo::Numero, "nuCNPJCPFFilialSubEmp"},
    {191, 2, TipoCampo::Numero, "nuCNPJCPFDigitoSubEmp"},
    {193, 3, TipoCampo::Texto, "flMunicipioPrestador"},
    {196, 1, TipoCampo::Texto, "stTipoServicoPublicidade"},
    {197, 10, TipoCampo::Data, "dtPagamentoNFSubEmp"},
    {207, 15, TipoCampo::Dinheiro, "vlServicoAplicado"},
    {222, 1, TipoCampo::Texto, "FLPrestadorSimplesNacional"},
};

// Section 9 lists received notes. Unlike sections 5 to 8 and 10 to 12, it carries no sqServico,
// and its line starts with the issue date.
inline constexpr Campo kH09[] = {
    {2, 10, TipoCampo::Data, "dtEmissaoNFiscalRec"},
    {12, 5, TipoCampo::Texto, "cdSerieNFiscalRec"},
    {17, 5, TipoCampo::Texto, "cdSubSerieNFiscalRec"},
    {22, 10, TipoCampo::Numero, "nuNotaFiscalRec"},
    {32, 2, TipoCampo::Numero, "cdTipoDocumento"},
    {34, 15, TipoCampo::Dinheiro, "vlServicoNFiscalRec"},
    {49, 1, TipoCampo::Texto, "flISSRetidoNFiscalRec"},
    {50, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {54, 15, TipoCampo::Dinheiro, "vlISSRetidoNFiscalRec"},
    {69, 9, TipoCampo::Numero, "nuCNPJCPFBasePrestador"},
    {78, 4, TipoCampo::Numero, "nuCNPJCPFFilialPrestador"},
    {82, 2, TipoCampo::Numero, "nuCNPJCPFDigitoPrestador"},
    {84, 3, TipoCampo::Texto, "flMunicipioPrestador"},
    {87, 10, TipoCampo::Data, "dtPagamentoNFiscalRec"},
    {97, 1, TipoCampo::Texto, "FLPrestadorSimplesNacional"},
};

// Section 10, issued notes, is the widest section at 302 positions. Its three tomador CNPJ parts
// are written as zeros when Null (see kSecoes), and its last three fields are 14-digit numbers.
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
    {141, 10, TipoCampo::Texto, "nuOcorrenciaRoubo"},
    {151, 10, TipoCampo::Data, "dtPublicacao"},
    {161, 100, TipoCampo::Texto, "dsOutroMotivo"},
    {261, 14, TipoCampo::Numero, "nuMaquina"},
    {275, 14, TipoCampo::Numero, "nuContadorZ"},
    {289, 14, TipoCampo::Numero, "nuCupomFiscal"},
};

// Section 11 lists coupons, with machine and counter numbers of 14 digits as in section 10.
inline constexpr Campo kH11[] = {
    {2, 10, TipoCampo::Data, "dtReducaoZ"},
    {12, 14, TipoCampo::Numero, "nuContadorZ"},
    {26, 14, TipoCampo::Numero, "nuMaquina"},
    {40, 14, TipoCampo::Numero, "nuInicial"},
    {54, 14, TipoCampo::Numero, "nuFinal"},
    {68, 15, TipoCampo::Dinheiro, "vlBaseCalculoISSCupom"},
    {83, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {87, 9, TipoCampo::Numero, "sqServico"},
    {96, 1, TipoCampo::Texto, "flEstimativaCupomFiscal"},
    {97, 1, TipoCampo::Texto, "flServicoEducacao"},
};

// Section 12 lists economic movement. Its sqServico is written as 0 when Null, as listed for
// section 12 in kSecoes.
inline constexpr Campo kH12[] = {
    {2, 1, TipoCampo::Texto, "flEscolaConveniada"},
    {3, 15, TipoCampo::Dinheiro, "vlAtrasado"},
    {18, 15, TipoCampo::Dinheiro, "vlMesAtual"},
    {33, 15, TipoCampo::Dinheiro, "vlDesconto"},
    {48, 15, TipoCampo::Dinheiro, "vlInadimplencia"},
    {63, 15, TipoCampo::Dinheiro, "vlBolsaConcedida"},
    {78, 15, TipoCampo::Dinheiro, "vlReceitaTributavel"},
    {93, 15, TipoCampo::Dinheiro, "vlReceitaSujeitoRetencao"},
    {108, 4, TipoCampo::Aliquota, "pcAliquotaISS"},
    {112, 9, TipoCampo::Numero, "sqServico"},
    {121, 1, TipoCampo::Texto, "flEstimativaMovEconomico"},
    {122, 7, TipoCampo::Numero, "cdAtividade"},
    {129, 15, TipoCampo::Dinheiro, "vlReceitaAntecipada"},
    {144, 15, TipoCampo::Dinheiro, "vlReceitaAntecipadaCompetencia"},
    {159, 9, TipoCampo::Numero, "sqMovimentoEconomico"},
    {168, 1, TipoCampo::Texto, "flImuneServicoEducacao"},
};

// Section 13 lists compensations: the year (4 digits) and month (2) of the compensated period come
// before the motive code.
inline constexpr Campo kH13[] = {
    {2, 4, TipoCampo::Numero, "aaRefCompensacao"},
    {6, 2, TipoCampo::Numero, "mmRefCompensacao"},
    {8, 3, TipoCampo::Numero, "cdMotivoCompensacao"},
    {11, 15, TipoCampo::Dinheiro, "vlACompensar"},
    {26, 15, TipoCampo::Dinheiro, "vlCompensado"},
    {41, 100, TipoCampo::Texto, "dsOutroMotivo"},
};

// Section 14 lines are 25 positions: a 9-digit count followed by a 15-position amount.
inline constexpr Campo kH14[] = {
    {2, 9, TipoCampo::Numero, "nuProfissionaisHabilitados"},
    {11, 15, TipoCampo::Dinheiro, "vlISS"},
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

// Checks every table against its line: kID from 19 to 431, the others from 2 to their length. It
// also checks that kSecoes holds sections 5 to 14 in that order with no number skipped.
constexpr bool todasContiguas() {
    if (!contiguos(kID, kInicioIdentificacao, kFimIdentificacao) || !contiguos(kH01, 2, kComprimentoH01) ||
        !contiguos(kH02, 2, kComprimentoH02) || !contiguos(kH03, 2, kComprimentoH03) ||
        !contiguos(kH04, 2, kComprimentoH04))
        return false;
    // Index i must hold section i + 5, so kSecoes[0] is section 5 and kSecoes[9] is section 14; a
    // reordered or missing entry fails here.
    for (std::size_t i = 0; i < kSecoes.size(); ++i)
        if (kSecoes[i].numero != static_cast<int>(i) + 5 || !contiguos(kSecoes[i].campos, 2, kSecoes[i].comprimento))
            return false;
    return true;
}
// This is evaluated at compile time, so a field moved or resized without its neighbours or its
// line length stops the build.
static_assert(todasContiguas(), "a record layout has a gap, an overlap or a wrong line length");
// Pins the field count of every table but kH02, so adding or dropping a field means updating its
// count here too.
static_assert(std::size(kID) == 34 && std::size(kH01) == 14 && std::size(kH03) == 36 && std::size(kH04) == 19 &&
                  std::size(kH05) == 21 && std::size(kH06) == 11 && std::size(kH07) == 12 && std::size(kH08) == 19 &&
                  std::size(kH09) == 15 && std::size(kH10) == 26 && std::size(kH11) == 10 && std::size(kH12) == 16 &&
                  std::size(kH13) == 6 && std::size(kH14) == 2,
              "a record has the wrong number of fields");

}  // namespace kvo::layout_declaracao
