#pragma once
// What each field of the taxpayer export file may hold: for the
// identification line and for every section, its fields in the order of the
// record tables (LayoutArquivoContribuinte.h), each with its domain on top of
// its kind. The import checks every field of every line against both before
// it stores anything (ConferenciaCamposContribuinte.h).
//
// A domain is what the program's own store paths can put in the column (the
// registries, the editor's save functions, the document import, the copy of
// a declaration, the upgrade steps): a file the program wrote reads back.
// The export checks every line it builds with the same definition before
// writing it, so it never writes what this refuses.
//
// The kind alone already says much, because the export writes every field in
// one form: "A" text right-aligned (a text ends in the field's last position),
// "N" and "%" digits over the whole width, "M" the same or "-" and one digit
// fewer (so also a number or rate of a domain that may be negative), "D" and
// "T" a real date (and time) in full. A blank field is Null:
// it is allowed wherever the column may be Null, and refused for the
// columns that a row cannot lack (its keys) and for the codes that every
// store path fills: a document's situation, a service's kind, the
// withholding and municipality flags of a received or subcontracted
// invoice, the flags of a declaration that change its figures, the state of
// an accountant; and the fields of a document that every window and the
// fiscal-document import require (an invoice's emission date, number,
// document type and amount, a coupon's Z date and base). A code that a
// path leaves Null stays optional: a column an
// upgrade step added without a fill, a flag written for one service type
// only, a field the earlier layout of the file lacks, and a column the
// first schema left without a default where a blank changes no figure and
// nothing the municipality receives (the registry's "declaration delivered"
// flag, read blank as "N"; the accountant's person type, which the number
// tells; the declaration's "address changed" flag).

#include "core/rules/CodigoMunicipio.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/CodigosDominio.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposPessoa.h"
#include "transfer/LayoutArquivoContribuinte.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace kvo::layout_contribuinte {

// What a field may hold on top of its kind.
enum class Restricao {
    Nenhuma,
    Ano,          // a year of four digits, 1000 or later
    Mes,          // 01 to 12
    Competencia,  // MMAAAA: a month and a year
    CEP,          // a number field: its eight digits; a text field: digits only,
                  // as the responsible person's box stores a CEP typed in part
    Algarismos,   // a text of digits only (a number the export writes as text)
    Codigo,       // one of the codes of its list
    // A number or rate that may be negative, written as an amount is: "-"
    // and one digit fewer. A database of an earlier version may hold one: its
    // fiscal-document import stored a field that began with "-" as a negative
    // number (a document's rate and number, a coupon's machine, counter and
    // numbers), which the import now refuses.
    ComSinal,
};

struct Dominio {
    const char* coluna;
    bool obrigatorio;  // a blank field is refused
    Restricao restricao;
    std::span<const Codigo> codigos;  // Codigo only
};

// The code lists, as the program stores them: each built from its one
// definition on the rules floor.
inline constexpr Codigo kSimNao[] = {Codigo{"S"}, Codigo{"N"}};
inline constexpr Codigo kTiposServicoPrestado[] = {
    TipoServicoPrestado::ServicosGerais, TipoServicoPrestado::ConstrucaoCivil,
    TipoServicoPrestado::Publicidade,    TipoServicoPrestado::InstituicaoFinanceira,
    TipoServicoPrestado::Educacao,       TipoServicoPrestado::NaoPrestador,
    TipoServicoPrestado::Uniprofissional};
// The taxpayer's person type: established in the municipality or elsewhere.
inline constexpr Codigo kTiposPessoaContribuinte[] = {SituacaoDeclarante::Estabelecido,
                                                      SituacaoDeclarante::OutroMunicipio};
// An accountant's or provider's person type: natural or legal person.
inline constexpr Codigo kTiposPessoa[] = {TipoPessoa::Fisica, TipoPessoa::Juridica};
inline constexpr Codigo kUFs[] = {Codigo{"AC"}, Codigo{"AL"}, Codigo{"AM"}, Codigo{"AP"}, Codigo{"BA"}, Codigo{"CE"},
                                  Codigo{"DF"}, Codigo{"ES"}, Codigo{"GO"}, Codigo{"MA"}, Codigo{"MG"}, Codigo{"MS"},
                                  Codigo{"MT"}, Codigo{"PA"}, Codigo{"PB"}, Codigo{"PE"}, Codigo{"PI"}, Codigo{"PR"},
                                  Codigo{"RJ"}, Codigo{"RN"}, Codigo{"RO"}, Codigo{"RR"}, Codigo{"RS"}, Codigo{"SC"},
                                  Codigo{"SE"}, Codigo{"SP"}, Codigo{"TO"}};
// The kinds of a construction service, then those of a publicity one.
inline constexpr Codigo kTiposServico[] = {
    TipoServicoDeclarado::ConstrucaoOrvalina,    TipoServicoDeclarado::ConstrucaoOutrosMunicipios,
    TipoServicoDeclarado::Concretagem,           TipoServicoDeclarado::ExecucaoAdministracao,
    TipoServicoDeclarado::OutrosNaoConstrucao,   TipoServicoDeclarado::OutrosConstrucao,
    TipoServicoDeclarado::Publicidade,           TipoServicoDeclarado::OutrosPublicidade};
inline constexpr Codigo kTiposDeducaoMaterial[] = {TipoDeducaoMaterial::Mapas, TipoDeducaoMaterial::NaoAplicavel};
inline constexpr Codigo kTiposServicoPublicidade[] = {TipoServicoPublicidade::Producao,
                                                      TipoServicoPublicidade::Veiculacao};
inline constexpr Codigo kOperacoesMaterial[] = {OperacaoMaterial::Aquisicao, OperacaoMaterial::Transferencia};
inline constexpr Codigo kMunicipiosPrestador[] = {CodigoMunicipio::Orvalina, CodigoMunicipio::Outros};
// Every situation an invoice may be stored with, those no list offers too.
inline constexpr Codigo kSituacoesNotaFiscal[] = {
    SituacaoNota::Retido,           SituacaoNota::Proprio,       SituacaoNota::Cancelada,
    SituacaoNota::Extraviada,       SituacaoNota::ImuneIsento,   SituacaoNota::MovimentoEconomico,
    SituacaoNota::RetidoMovimentoEconomico, SituacaoNota::AliquotaFixa, SituacaoNota::Estimativa,
    SituacaoNota::EnsinoFundamental, SituacaoNota::NaoIncidencia, SituacaoNota::CupomFiscal,
    SituacaoNota::RetidoCupomFiscal, SituacaoNota::SimplesNacional, SituacaoNota::Educacao};

namespace dominio {

// The kind alone; Null allowed.
constexpr Dominio livre(const char* coluna) { return {coluna, false, Restricao::Nenhuma, {}}; }
// The kind alone; never blank.
constexpr Dominio chave(const char* coluna) { return {coluna, true, Restricao::Nenhuma, {}}; }
constexpr Dominio ano(const char* coluna) { return {coluna, true, Restricao::Ano, {}}; }
constexpr Dominio mes(const char* coluna) { return {coluna, true, Restricao::Mes, {}}; }
constexpr Dominio competencia(const char* coluna) { return {coluna, false, Restricao::Competencia, {}}; }
constexpr Dominio cep(const char* coluna) { return {coluna, false, Restricao::CEP, {}}; }
constexpr Dominio algarismos(const char* coluna) { return {coluna, false, Restricao::Algarismos, {}}; }
constexpr Dominio comSinal(const char* coluna) { return {coluna, false, Restricao::ComSinal, {}}; }
constexpr Dominio chaveComSinal(const char* coluna) { return {coluna, true, Restricao::ComSinal, {}}; }
// A document's field that every window requires: never blank.
constexpr Dominio exigido(const char* coluna) { return {coluna, true, Restricao::Nenhuma, {}}; }
constexpr Dominio exigidoComSinal(const char* coluna) { return {coluna, true, Restricao::ComSinal, {}}; }
constexpr Dominio codigo(const char* coluna, std::span<const Codigo> codigos) {
    return {coluna, false, Restricao::Codigo, codigos};
}
constexpr Dominio codigoChave(const char* coluna, std::span<const Codigo> codigos) {
    return {coluna, true, Restricao::Codigo, codigos};
}

}  // namespace dominio

using namespace dominio;

inline constexpr Dominio kDominiosIdentificacao[] = {
    livre("dataExportacao"), chave("nuCNPJCPFBase"), chave("nuCNPJCPFFilial"), chave("nuCNPJCPFDigito"),
    livre("dsRazaoSocial"), competencia("primeiraCompetencia"), competencia("ultimaCompetencia"),
};

inline constexpr Dominio kDominiosH01[] = {
    chave("nuINMBase"), chave("nuINMFilial"), chave("nuINMDigito"), livre("nmFantasia"), livre("nuTelefone"),
    livre("nuFax"), codigoChave("stTipoPessoa", kTiposPessoaContribuinte), livre("dsEndereco"), livre("dsEdificio"),
    livre("dsComplemento"), livre("dsBairro"), cep("nuCEP"), livre("nuEndereco"), livre("dsEmail"),
    codigoChave("stTipoServicoPrestado", kTiposServicoPrestado), codigo("flExisteDeclaracaoGravada", kSimNao),
    livre("dthabilitadoNFS"),
};

inline constexpr Dominio kDominiosH02[] = {
    chave("cdAtividade"),
    codigo("flAtividadePrincipal", kSimNao),
};

inline constexpr Dominio kDominiosH03[] = {
    chave("nuCRCBase"), chave("nuCRCDigito"), codigoChave("sgUFCRC", kUFs), codigo("stTipoPessoa", kTiposPessoa),
    livre("nmContador"), livre("dsEndereco"), livre("dsEdificio"), livre("dsComplemento"), livre("nuEndereco"),
    livre("dsBairro"), cep("nuCEP"), livre("dsMunicipio"), codigoChave("sgUF", kUFs), livre("nuTelefone"),
    livre("nuFax"), livre("dsEmail"), livre("nuCNPJCPFBaseContador"), livre("nuCNPJCPFFilialContador"),
    livre("nuCNPJCPFDigitoContador"),
};

inline constexpr Dominio kDominiosH04[] = {
    ano("aaRef"),
    mes("mmRef"),
    livre("nuCRCBase"),
    livre("nuCRCDigito"),
    // The accountant's state as a declaration holds it: any two characters,
    // or none. A database may hold a state as it was typed ("ba", "XX"),
    // which no upgrade step mends; the box stores capitals. The accountant's
    // own record (H03) holds a state of the list.
    livre("sgUFCRC"),
    livre("vlBaseCalculoProprio"),
    livre("vlISSProprioDeclarado"),
    livre("vlBaseCalculoRetido"),
    livre("vlISSRetidoDeclarado"),
    livre("vlTotalNotaRecebida"),
    livre("vlTotalFaturado"),
    livre("vlReceitaSujeitoRetencao"),
    livre("vlISSTotal"),
    livre("vlBaseCalculoISSTotal"),
    livre("vlMaterialTotal"),
    livre("vlSubEmpProdTotal"),
    livre("vlISSRetidoTerceiro"),
    codigoChave("flRetificadora", kSimNao),
    codigoChave("flSemMovimento", kSimNao),
    livre("nmResponsavelInformacao"),
    livre("nuTelefoneResponsavel"),
    livre("cdQualificacao"),
    codigo("flEnderecoDiferenteDecAnterior", kSimNao),
    codigoChave("stTipoServicoPrestado", kTiposServicoPrestado),
    codigo("flEstimativaCupomFiscal", kSimNao),
    codigo("flEstimativaMovEconomico", kSimNao),
    livre("dsEnderecoResp"),
    livre("dsEdificioResp"),
    livre("dsComplementoResp"),
    livre("dsBairroResp"),
    cep("nuCEPResp"),
    livre("nuEnderecoResp"),
    livre("nuCPFBaseResponsavel"),
    algarismos("nuCPFDigitoResponsavel"),
    codigo("flEndDiferenteAntResp", kSimNao),
    livre("nuProtocolo"),
    livre("dsEmailResp"),
    livre("dsObservacao"),
    codigo("flServicoEducacao", kSimNao),
    codigo("flOpcaoSimplesNacional", kSimNao),
    codigo("flOpcaoNFS", kSimNao),
};

inline constexpr Dominio kDominiosH05[] = {
    chave("sqServico"), livre("nmRazaoSocialCliente"), livre("dsEndereco"), livre("dsComplemento"),
    livre("nuEndereco"), livre("dsBairro"), cep("nuCEP"), livre("dsMunicipio"), codigo("sgUF", kUFs),
    livre("nuCNPJCPFBaseCliente"), livre("nuCNPJCPFFilialCliente"), livre("nuCNPJCPFDigitoCliente"),
    livre("nuAlvara"), livre("nuIncImobiliaria"), codigoChave("stTipoServico", kTiposServico),
    codigo("stTipoDeducaoMaterial", kTiposDeducaoMaterial), livre("dsServico"), livre("dtInicio"),
    livre("dtFinal"), livre("pcAliquotaISS"), livre("tsCriacao"),
};

inline constexpr Dominio kDominiosH06[] = {
    chave("sqServico"), ano("aaRef"), mes("mmRef"), livre("pcAliquotaISS"), livre("vlServicoTributavel"),
    livre("vlBaseISSServico"), livre("vlISSServicoPrestado"), livre("vlISSRetidoTerceiro"),
    livre("vlISSProprioDevido"), livre("vlMaterial"), livre("vlSubEmpProd"), livre("vlSaldoDeducaoInicial"),
    livre("vlSaldoDeducao"),
};

inline constexpr Dominio kDominiosH07[] = {
    livre("sqServico"), exigido("dtEmissaoNFiscalMaterial"), exigidoComSinal("nuNotaFiscalMaterial"),
    livre("cdSerieNFiscalMaterial"), livre("cdSubSerieNFiscalMaterial"), exigido("vlMaterial"),
    livre("dsRazaoSocialFornecedor"), livre("nuCNPJBaseFornecedor"), livre("nuCNPJFilialFornecedor"),
    livre("nuCNPJDigitoFornecedor"), ano("aaRef"), mes("mmRef"),
    // A (acquisition) or T (transfer), the two operations the grid offers and
    // the only ones the declaration's figures know.
    codigo("stOperacao", kOperacoesMaterial), livre("vlMaterialAplicado"),
};

inline constexpr Dominio kDominiosH08[] = {
    livre("sqServico"), ano("aaRef"), mes("mmRef"), exigido("dtEmissaoNFSubEmp"), livre("cdSerieNFiscalSubEmp"),
    livre("cdSubSerieNFiscalSubEmp"), exigidoComSinal("nuNotaFiscalSubEmp"), exigido("cdTipoDocumento"),
    exigido("vlServicoSubEmp"), codigoChave("flISSRetidoNFSubEmp", kSimNao), livre("vlISSRetidoSubEmp"),
    livre("dsRazaoSocSubEmp"), livre("nuCNPJCPFBaseSubEmp"), livre("nuCNPJCPFFilialSubEmp"),
    livre("nuCNPJCPFDigitoSubEmp"), codigoChave("flMunicipioPrestador", kMunicipiosPrestador),
    codigo("stTipoServicoPublicidade", kTiposServicoPublicidade), comSinal("pcAliquotaISS"),
    livre("dtPagamentoNFSubEmp"), livre("vlServicoAplicado"),
    // The grid's "S" or "N".
    codigo("FLPrestadorSimplesNacional", kSimNao),
};

inline constexpr Dominio kDominiosH09[] = {
    ano("aaRef"), mes("mmRef"), exigido("dtEmissaoNFiscalRec"), livre("cdSerieNFiscalRec"),
    livre("cdSubSerieNFiscalRec"), exigidoComSinal("nuNotaFiscalRec"), exigido("cdTipoDocumento"),
    exigido("vlServicoNFiscalRec"), codigoChave("flISSRetidoNFiscalRec", kSimNao), comSinal("pcAliquotaISS"),
    livre("vlISSRetidoNFiscalRec"), livre("nuCNPJCPFBasePrestador"), livre("nuCNPJCPFFilialPrestador"),
    livre("nuCNPJCPFDigitoPrestador"), codigoChave("flMunicipioPrestador", kMunicipiosPrestador),
    livre("dtPagamentoNFiscalRec"), codigo("FLPrestadorSimplesNacional", kSimNao),
};

inline constexpr Dominio kDominiosH10[] = {
    exigido("dtEmissaoNFiscalEmit"), livre("cdSerieNFiscalEmit"), livre("cdSubSerieNFiscalEmit"),
    exigidoComSinal("nuNotaFiscalEmit"), exigido("cdTipoDocumento"),
    codigoChave("stSituacaoNotaFiscal", kSituacoesNotaFiscal), exigido("vlServicoNFiscalEmit"), comSinal("pcAliquotaISS"), livre("vlISSNFiscalEmit"), livre("cdAtividade"),
    livre("nuCNPJCPFBaseTomador"), livre("nuCNPJCPFFilialTomador"), livre("nuCNPJCPFDigitoTomador"),
    livre("sqMotivo"), livre("dtEmissaoNFSubstituta"), livre("cdSerieNFSubstituta"),
    livre("cdSubSerieNFSubstituta"), comSinal("nuNotaFiscalSubstituta"), livre("cdTipoDocumentoNotaSubstituta"),
    livre("sqServico"), ano("aaRef"), mes("mmRef"), livre("nuOcorrenciaRoubo"), livre("dtPublicacao"),
    livre("dsOutroMotivo"), comSinal("nuMaquina"), comSinal("nuContadorZ"), comSinal("nuCupomFiscal"),
};

inline constexpr Dominio kDominiosH11[] = {
    exigido("dtReducaoZ"), chaveComSinal("nuContadorZ"), chaveComSinal("nuMaquina"), comSinal("nuInicial"),
    comSinal("nuFinal"),
    exigido("vlBaseCalculoISSCupom"), livre("pcAliquotaISS"), livre("sqServico"), ano("aaRef"), mes("mmRef"),
    codigo("flEstimativaCupomFiscal", kSimNao), codigo("flServicoEducacao", kSimNao),
};

inline constexpr Dominio kDominiosH12[] = {
    codigo("flEscolaConveniada", kSimNao), livre("vlAtrasado"), livre("vlMesAtual"), livre("vlDesconto"),
    livre("vlInadimplencia"), livre("vlBolsaConcedida"), livre("vlReceitaTributavel"), livre("pcAliquotaISS"),
    livre("sqServico"), ano("aaRef"), mes("mmRef"), livre("vlReceitaSujeitoRetencao"),
    livre("vlReceitaAntecipada"), livre("vlReceitaAntecipadaCompetencia"), chave("sqMovimentoEconomico"),
    codigo("flImuneServicoEducacao", kSimNao), livre("cdAtividade"), codigo("flEstimativaMovEconomico", kSimNao),
};

inline constexpr Dominio kDominiosH13[] = {
    ano("aaRefCompensacao"), mes("mmRefCompensacao"), chave("cdMotivoCompensacao"), livre("vlACompensar"),
    livre("vlCompensado"), ano("aaRef"), mes("mmRef"), livre("dsOutroMotivo"),
};

inline constexpr Dominio kDominiosH14[] = {
    ano("aaRef"),
    mes("mmRef"),
    livre("nuProfissionaisHabilitados"),
    livre("vlISS"),
};

inline constexpr Dominio kDominiosH15[] = {
    livre("dsRazaoSocialPrestador"), codigoChave("stTipoPessoa", kTiposPessoa), chave("nuCNPJCPFBasePrestador"),
    chave("nuCNPJCPFFilialPrestador"), chave("nuCNPJCPFDigitoPrestador"), chave("nuINMBasePrestador"),
    chave("nuINMFilialPrestador"), chave("nuINMDigitoPrestador"),
    codigoChave("dsMunicipioPrestador", kMunicipiosPrestador),
};

inline constexpr std::span<const Dominio> kDominiosSecoes[] = {
    kDominiosH01, kDominiosH02, kDominiosH03, kDominiosH04, kDominiosH05, kDominiosH06, kDominiosH07, kDominiosH08,
    kDominiosH09, kDominiosH10, kDominiosH11, kDominiosH12, kDominiosH13, kDominiosH14, kDominiosH15,
};

// The domains of the section of that number (1 to 15), one per field.
constexpr std::span<const Dominio> dominios(int numero) {
    return kDominiosSecoes[static_cast<std::size_t>(numero - 1)];
}

// Each table names the fields of its record, in their order, a code field
// has its list, and a field that may be negative is a number or a rate.
constexpr bool correspondem(std::span<const Campo> campos, std::span<const Dominio> d) {
    if (campos.size() != d.size()) return false;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (std::string_view(campos[i].coluna) != d[i].coluna) return false;
        if ((d[i].restricao == Restricao::Codigo) == d[i].codigos.empty()) return false;
        if (d[i].restricao == Restricao::ComSinal && campos[i].tipo != TipoCampo::Numero &&
            campos[i].tipo != TipoCampo::Aliquota)
            return false;
    }
    return true;
}

constexpr bool todosCorrespondem() {
    if (!correspondem(kIdentificacao, kDominiosIdentificacao)) return false;
    for (const Secao& s : kSecoes)
        if (!correspondem(s.campos, dominios(s.numero))) return false;
    return true;
}
static_assert(todosCorrespondem(), "a domain table does not follow its record's fields");

}  // namespace kvo::layout_contribuinte
