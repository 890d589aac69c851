/*
 * Maps each field of a taxpayer file, given as a section number and column name, to the window
 * control where the user types it. From that map it builds the Portuguese phrases a refusal uses:
 * where a value comes from, where to correct it, how a computed value is redone, what a field with
 * no control is called, and which row a message is about. kCaixas holds the controls, kCalculados
 * the computed fields, and kDescricoes the names of fields no control sets; all three are constant
 * tables and there is no other state. Most lookups go through portasDoCampo, which narrows a
 * field's controls to the window the row lives in, as LugarDaLinha tells, and otherwise returns
 * every window that sets the field. The phrases themselves come from controleNomeado,
 * controlesNomeados, frase and enumerar.
 */
#include "transfer/CaixasArquivoContribuinte.h"

#include "core/rules/CodigosDominio.h"
#include "core/rules/Documentos.h"
#include "core/rules/NumeroInteiro.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "platform/Database.h"
#include "platform/Win1252.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>

namespace kvo {

namespace {

// One row of kCaixas: a field's section and column, and the control that sets it. The same section
// and column can appear on several rows, one per window.
struct Entrada {
    int secao;
    std::string_view coluna;
    CaixaDigitada caixa;
};

// Window names as the phrases quote them, each with the button or cell that opens it.
// daJanelaDaLinha matches entries to these constants by pointer, so an entry must use the constant
// itself, not an equal literal.
constexpr const char* kCadastroContribuinte = "\"Cadastro de Contribuinte\"";
constexpr const char* kDeclaracaoContribuinte = "\"Declaração\" (botão \"Contribuinte\")";
constexpr const char* kCadastroContador = "\"Cadastro de Contador\"";
constexpr const char* kResumo = "\"Declaração\" (botão \"Resumo\")";
constexpr const char* kResponsaveis = "\"Declaração\" (botão \"Responsáveis pela Declaração\")";
constexpr const char* kObservacao = "\"Observação\" (botão \"Observações\" da janela \"Declaração\")";
constexpr const char* kServico = "\"Declaração\" (botão \"Serviço\")";
constexpr const char* kCadastroPrestador = "\"Cadastro de Prestador\"";
constexpr const char* kServicosTomados = "\"Declaração\" (botão \"Serviços Tomados\")";
constexpr const char* kNotasEmitidas = "\"Declaração\" (botão \"Notas Emitidas\")";
constexpr const char* kCuponsEmitidos = "\"Declaração\" (botão \"Cupons Emitidos\")";
constexpr const char* kMapaMaterial =
    "\"Mapa de Deduções de Materiais e Sub-empreitada\" (botão \"Material\"; abre-se pelo botão \"Mapa de "
    "Deduções\" do serviço na janela \"Declaração\")";
constexpr const char* kMapaSubEmpreitada =
    "\"Mapa de Deduções de Materiais e Sub-empreitada\" (botão \"Sub Empreitada\"; abre-se pelo botão \"Mapa de "
    "Deduções\" do serviço na janela \"Declaração\")";
constexpr const char* kMapaProducao =
    "\"Mapa de Deduções de Custos com Produção Externa\" (abre-se pelo botão \"Mapa de Deduções\" do serviço na "
    "janela \"Declaração\")";
constexpr const char* kMovimento = "\"Declaração\" (botão \"Movimento Econômico\")";
constexpr const char* kMovimentoEducacao = "\"Declaração\" de Educação (botão \"Movimento Econômico\")";
constexpr const char* kMovimentoServico =
    "\"Relação de Notas Fiscais Emitidas\" (botão \"Movimento Econômico\"; abre-se pelo botão \"Dados Fiscais do "
    "Serviço\" do serviço na janela \"Declaração\")";
constexpr const char* kCompensacao =
    "\"Compensação de ISS\" (abre-se pelo botão \"Compensação de ISS Próprio\" do botão \"Resumo\" da janela "
    "\"Declaração\")";

// The window of a cancelled invoice's substitute: a modal window the
// "Cancelada" cell of the invoice's situation opens, in the declaration's
// grid or in the invoice list of its declared service.
constexpr const char* kNotaCancelada =
    "\"Notas Fiscais Canceladas\" (abre-se pela célula \"Cancelada\" da coluna \"Situação\" da nota na grade do "
    "botão \"Notas Emitidas\" da janela \"Declaração\")";
constexpr const char* kNotaCanceladaDoServico =
    "\"Notas Fiscais Canceladas\" (abre-se pela célula \"Cancelada\" da coluna \"Situação\" da nota na grade do "
    "botão \"Notas Emitidas\" da janela \"Relação de Notas Fiscais Emitidas\", que se abre pelo botão \"Dados "
    "Fiscais do Serviço\" do serviço na janela \"Declaração\")";

constexpr const char* kNotasDoServico =
    "\"Relação de Notas Fiscais Emitidas\" (botão \"Notas Emitidas\"; abre-se pelo botão \"Dados Fiscais do "
    "Serviço\" do serviço na janela \"Declaração\")";

constexpr TipoControle kOpcoes = TipoControle::Opcoes;
constexpr TipoControle kLista = TipoControle::Lista;
constexpr TipoControle kMarca = TipoControle::Marca;
constexpr TipoControle kColuna = TipoControle::Coluna;

// The boxes as their windows caption them. A field that more than one
// window sets (a subcontract and a production cost, the movement of a
// declaration, of an education declaration and of a declared service) has
// an entry for each, one after the other. A caption of two forms ("A / B")
// is the one the window shows in either of its states.
constexpr Entrada kCaixas[] = {
    {0, "dsRazaoSocial", {kCadastroContribuinte, nullptr, "Nome ou Razão Social do Declarante"}},

    {1, "nmFantasia", {kCadastroContribuinte, nullptr, "Nome Fantasia"}},
    {1, "nuTelefone", {kDeclaracaoContribuinte, nullptr, "Telefone"}},
    {1, "nuFax", {kDeclaracaoContribuinte, nullptr, "Fax"}},
    {1, "dsEndereco", {kDeclaracaoContribuinte, nullptr, "Rua,Avenida, Praça..."}},
    {1, "dsEdificio", {kDeclaracaoContribuinte, nullptr, "Edifício"}},
    {1, "dsComplemento", {kDeclaracaoContribuinte, nullptr, "Complemento"}},
    {1, "dsBairro", {kDeclaracaoContribuinte, nullptr, "Bairro"}},
    {1, "nuCEP", {kDeclaracaoContribuinte, nullptr, "CEP"}},
    {1, "nuEndereco", {kDeclaracaoContribuinte, nullptr, "Número"}},
    {1, "dsEmail", {kDeclaracaoContribuinte, nullptr, "E-mail"}},
    {1, "dthabilitadoNFS", {kDeclaracaoContribuinte, nullptr, "Habilitação NFS-e:"}},
    {1, "stTipoServicoPrestado", {kCadastroContribuinte, nullptr, "Tipo de Serviço Prestado", kLista}},

    {3, "nuCRCBase", {kCadastroContador, "CRC", "Número"}},
    {3, "nuCRCDigito", {kCadastroContador, "CRC", "Número"}},
    {3, "sgUFCRC", {kCadastroContador, "CRC", "UF", kLista}},
    {3, "nmContador", {kCadastroContador, nullptr, "Nome / Razão Social"}},
    {3, "dsEndereco", {kCadastroContador, "Endereço", "Rua,Avenida, Praça..."}},
    {3, "dsEdificio", {kCadastroContador, "Endereço", "Edifício"}},
    {3, "dsComplemento", {kCadastroContador, "Endereço", "Complemento"}},
    {3, "nuEndereco", {kCadastroContador, "Endereço", "Número"}},
    {3, "dsBairro", {kCadastroContador, "Endereço", "Bairro"}},
    {3, "nuCEP", {kCadastroContador, "Endereço", "CEP"}},
    {3, "dsMunicipio", {kCadastroContador, "Endereço", "Município"}},
    {3, "sgUF", {kCadastroContador, "Endereço", "UF", kLista}},
    {3, "nuTelefone", {kCadastroContador, "Endereço", "Telefone"}},
    {3, "nuFax", {kCadastroContador, "Endereço", "Fax"}},
    {3, "dsEmail", {kCadastroContador, "Endereço", "E-mail"}},
    {3, "nuCNPJCPFBaseContador", {kCadastroContador, nullptr, "CPF / CNPJ"}},
    {3, "nuCNPJCPFFilialContador", {kCadastroContador, nullptr, "CPF / CNPJ"}},
    {3, "nuCNPJCPFDigitoContador", {kCadastroContador, nullptr, "CPF / CNPJ"}},

    {4, "nuCRCBase", {kResponsaveis, "Contador", "CRC"}},
    {4, "nuCRCDigito", {kResponsaveis, "Contador", "CRC"}},
    {4, "sgUFCRC", {kResponsaveis, "Contador", "UF"}},
    {4, "nmResponsavelInformacao", {kResponsaveis, "Representante Legal", "Responsável pelas Informações"}},
    {4, "nuTelefoneResponsavel", {kResponsaveis, "Representante Legal", "Telefone"}},
    {4, "dsEnderecoResp", {kResponsaveis, "Representante Legal", "Rua,Avenida, Praça..."}},
    {4, "dsEdificioResp", {kResponsaveis, "Representante Legal", "Edifício"}},
    {4, "dsComplementoResp", {kResponsaveis, "Representante Legal", "Complemento"}},
    {4, "dsBairroResp", {kResponsaveis, "Representante Legal", "Bairro"}},
    {4, "nuCEPResp", {kResponsaveis, "Representante Legal", "CEP"}},
    {4, "nuEnderecoResp", {kResponsaveis, "Representante Legal", "Número"}},
    {4, "nuCPFBaseResponsavel", {kResponsaveis, "Representante Legal", "CPF"}},
    {4, "nuCPFDigitoResponsavel", {kResponsaveis, "Representante Legal", "CPF"}},
    {4, "dsEmailResp", {kResponsaveis, "Representante Legal", "E-mail"}},
    {4, "dsObservacao", {kObservacao, nullptr, "Observação"}},
    {4, "cdQualificacao", {kResponsaveis, "Representante Legal", "Qualificação", kLista}},
    {4, "flEndDiferenteAntResp",
     {kResponsaveis, "Representante Legal", "Responsável pela Informação Diferente da Declaração Anterior", kMarca}},
    {4, "stTipoServicoPrestado", {kDeclaracaoContribuinte, nullptr, "Tipo de Serviço Prestado", kLista}},
    {4, "flRetificadora", {kDeclaracaoContribuinte, nullptr, "Declaração Retificadora ?", kOpcoes}},
    {4, "flSemMovimento", {kDeclaracaoContribuinte, nullptr, "Declaração sem Movimento ?", kOpcoes}},
    {4, "flEnderecoDiferenteDecAnterior",
     {kDeclaracaoContribuinte, nullptr, "Endereço diferente da declaração anterior ?", kOpcoes}},
    {4, "flOpcaoSimplesNacional", {kDeclaracaoContribuinte, nullptr, "Optante Simples Nacional ?", kOpcoes}},
    {4, "flOpcaoNFS", {kDeclaracaoContribuinte, nullptr, "Optante NFS-e ?", kOpcoes}},
    // Typed by a uni-professional society only; every other kind sums them.
    {4, "vlTotalFaturado", {kResumo, nullptr, "Total Faturado:"}},
    {4, "vlReceitaSujeitoRetencao", {kResumo, nullptr, "Faturado com ISS Retido por Terceiros:"}},

    {5, "nmRazaoSocialCliente", {kServico, nullptr, "Nome/Razão Social do Cliente"}},
    {5, "dsEndereco", {kServico, "Endereço da Obra/Serviço", "Rua,Avenida, Praça..."}},
    {5, "dsComplemento", {kServico, "Endereço da Obra/Serviço", "Complemento"}},
    {5, "nuEndereco", {kServico, "Endereço da Obra/Serviço", "Número"}},
    {5, "dsBairro", {kServico, "Endereço da Obra/Serviço", "Bairro"}},
    {5, "nuCEP", {kServico, "Endereço da Obra/Serviço", "CEP"}},
    {5, "dsMunicipio", {kServico, "Endereço da Obra/Serviço", "Município"}},
    {5, "nuCNPJCPFBaseCliente", {kServico, nullptr, "CNPJ/CPF do Cliente"}},
    {5, "nuCNPJCPFFilialCliente", {kServico, nullptr, "CNPJ/CPF do Cliente"}},
    {5, "nuCNPJCPFDigitoCliente", {kServico, nullptr, "CNPJ/CPF do Cliente"}},
    {5, "nuAlvara", {kServico, nullptr, "Alvará:"}},
    {5, "nuIncImobiliaria", {kServico, nullptr, "Insc. Imobiliária:"}},
    {5, "dsServico", {kServico, nullptr, "Descrição do Serviço"}},
    {5, "dtInicio", {kServico, nullptr, "Início:"}},
    {5, "dtFinal", {kServico, nullptr, "Fim:"}},
    {5, "pcAliquotaISS", {kServico, nullptr, "(%) Alíquota"}},

    {6, "pcAliquotaISS", {kServico, nullptr, "(%) Alíquota"}},
    {6, "vlSaldoDeducaoInicial", {kServico, "Deduções", "Saldo Inicial:"}},

    {9, "dtEmissaoNFiscalRec", {kServicosTomados, nullptr, "Data de Emissão", kColuna}},
    {9, "dtPagamentoNFiscalRec", {kServicosTomados, nullptr, "Data de Retenção", kColuna}},
    {9, "cdTipoDocumento", {kServicosTomados, nullptr, "Espécie de Documento", kColuna}},
    {9, "cdSerieNFiscalRec", {kServicosTomados, nullptr, "Série", kColuna}},
    {9, "cdSubSerieNFiscalRec", {kServicosTomados, nullptr, "Sub Serie", kColuna}},
    {9, "nuNotaFiscalRec", {kServicosTomados, nullptr, "Número", kColuna}},
    {9, "vlServicoNFiscalRec", {kServicosTomados, nullptr, "Valor Total da Nota", kColuna}},
    {9, "flISSRetidoNFiscalRec", {kServicosTomados, nullptr, "ISS Retido?", kColuna}},
    {9, "FLPrestadorSimplesNacional", {kServicosTomados, nullptr, "Prestador Optante Simples Nacional ?", kColuna}},
    {9, "pcAliquotaISS", {kServicosTomados, nullptr, "Aliquota (%)", kColuna}},
    {9, "vlISSRetidoNFiscalRec", {kServicosTomados, nullptr, "Valor ISS Retido", kColuna}},
    {9, "nuCNPJCPFBasePrestador", {kServicosTomados, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {9, "nuCNPJCPFFilialPrestador", {kServicosTomados, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {9, "nuCNPJCPFDigitoPrestador", {kServicosTomados, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {9, "flMunicipioPrestador", {kServicosTomados, nullptr, "Município do Prestador", kColuna}},

    {10, "stSituacaoNotaFiscal", {kNotasEmitidas, nullptr, "Situação", kColuna}},
    {10, "dtEmissaoNFiscalEmit", {kNotasEmitidas, nullptr, "Emissão", kColuna}},
    {10, "cdSerieNFiscalEmit", {kNotasEmitidas, nullptr, "Série", kColuna}},
    {10, "cdSubSerieNFiscalEmit", {kNotasEmitidas, nullptr, "Sub Série", kColuna}},
    {10, "nuNotaFiscalEmit", {kNotasEmitidas, nullptr, "Número", kColuna}},
    {10, "cdTipoDocumento", {kNotasEmitidas, nullptr, "Espécie de Documento", kColuna}},
    {10, "vlServicoNFiscalEmit", {kNotasEmitidas, nullptr, "Valor Serviço", kColuna}},
    {10, "pcAliquotaISS", {kNotasEmitidas, nullptr, "Alíquota (%)", kColuna}},
    {10, "cdAtividade", {kNotasEmitidas, nullptr, "Atividade", kColuna}},
    {10, "nuCNPJCPFBaseTomador", {kNotasEmitidas, nullptr, "CNPJ/CPF Tomador", kColuna}},
    {10, "nuCNPJCPFFilialTomador", {kNotasEmitidas, nullptr, "CNPJ/CPF Tomador", kColuna}},
    {10, "nuCNPJCPFDigitoTomador", {kNotasEmitidas, nullptr, "CNPJ/CPF Tomador", kColuna}},
    // The substitute of a cancelled invoice.
    {10, "dtEmissaoNFSubstituta", {kNotaCancelada, "Nota Substituta", "Data Emissão:"}},
    {10, "nuNotaFiscalSubstituta", {kNotaCancelada, "Nota Substituta", "Número:"}},
    {10, "cdSerieNFSubstituta", {kNotaCancelada, "Nota Substituta", "Série:"}},
    {10, "cdSubSerieNFSubstituta", {kNotaCancelada, "Nota Substituta", "Sub Série:"}},
    {10, "cdTipoDocumentoNotaSubstituta", {kNotaCancelada, "Nota Substituta", "Espécie de Documento:", kLista}},

    {11, "nuMaquina", {kCuponsEmitidos, nullptr, "Nº Máquina", kColuna}},
    {11, "dtReducaoZ", {kCuponsEmitidos, nullptr, "Data Redução Z", kColuna}},
    {11, "nuContadorZ", {kCuponsEmitidos, nullptr, "Nº Contador Z", kColuna}},
    {11, "nuInicial", {kCuponsEmitidos, nullptr, "Nº Inicial COO", kColuna}},
    {11, "nuFinal", {kCuponsEmitidos, nullptr, "Nº Final COO", kColuna}},
    {11, "vlBaseCalculoISSCupom", {kCuponsEmitidos, nullptr, "Base de Cálculo", kColuna}},
    {11, "pcAliquotaISS", {kCuponsEmitidos, nullptr, "Alíquota (%)", kColuna}},

    {7, "dtEmissaoNFiscalMaterial", {kMapaMaterial, nullptr, "Emissão", kColuna}},
    {7, "cdSerieNFiscalMaterial", {kMapaMaterial, nullptr, "Série", kColuna}},
    {7, "cdSubSerieNFiscalMaterial", {kMapaMaterial, nullptr, "Sub Série", kColuna}},
    {7, "nuNotaFiscalMaterial", {kMapaMaterial, nullptr, "Número", kColuna}},
    // The value's caption follows the kind of the service.
    {7, "vlMaterial", {kMapaMaterial, nullptr, "Valor do Material / Valor do Total da Nota", kColuna}},
    {7, "vlMaterialAplicado", {kMapaMaterial, nullptr, "Valor do Material Aplicado", kColuna}},
    {7, "nuCNPJBaseFornecedor", {kMapaMaterial, nullptr, "CNPJ do Fornecedor", kColuna}},
    {7, "nuCNPJFilialFornecedor", {kMapaMaterial, nullptr, "CNPJ do Fornecedor", kColuna}},
    {7, "nuCNPJDigitoFornecedor", {kMapaMaterial, nullptr, "CNPJ do Fornecedor", kColuna}},
    {7, "stOperacao", {kMapaMaterial, nullptr, "Situação da Operação", kColuna}},

    {8, "dtEmissaoNFSubEmp", {kMapaSubEmpreitada, nullptr, "Data de Emissão", kColuna}},
    {8, "dtEmissaoNFSubEmp", {kMapaProducao, nullptr, "Data de Emissão", kColuna}},
    {8, "dtPagamentoNFSubEmp", {kMapaSubEmpreitada, nullptr, "Data de Retenção", kColuna}},
    {8, "dtPagamentoNFSubEmp", {kMapaProducao, nullptr, "Data de Retenção", kColuna}},
    {8, "cdTipoDocumento", {kMapaSubEmpreitada, nullptr, "Espécie de Documento", kColuna}},
    {8, "cdTipoDocumento", {kMapaProducao, nullptr, "Espécie de Documento", kColuna}},
    {8, "cdSerieNFiscalSubEmp", {kMapaSubEmpreitada, nullptr, "Série", kColuna}},
    {8, "cdSerieNFiscalSubEmp", {kMapaProducao, nullptr, "Série", kColuna}},
    {8, "cdSubSerieNFiscalSubEmp", {kMapaSubEmpreitada, nullptr, "Sub Serie", kColuna}},
    {8, "cdSubSerieNFiscalSubEmp", {kMapaProducao, nullptr, "Sub Serie", kColuna}},
    {8, "nuNotaFiscalSubEmp", {kMapaSubEmpreitada, nullptr, "Número", kColuna}},
    {8, "nuNotaFiscalSubEmp", {kMapaProducao, nullptr, "Número", kColuna}},
    {8, "vlServicoSubEmp", {kMapaSubEmpreitada, nullptr, "Valor Total da Nota", kColuna}},
    {8, "vlServicoSubEmp", {kMapaProducao, nullptr, "Valor Total da Nota", kColuna}},
    {8, "vlServicoAplicado", {kMapaSubEmpreitada, nullptr, "Valor do Serviço Aplicado", kColuna}},
    {8, "flISSRetidoNFSubEmp", {kMapaSubEmpreitada, nullptr, "ISS Retido?", kColuna}},
    {8, "flISSRetidoNFSubEmp", {kMapaProducao, nullptr, "ISS Retido?", kColuna}},
    {8, "FLPrestadorSimplesNacional", {kMapaSubEmpreitada, nullptr, "Prestador optante Simples Nacional?", kColuna}},
    {8, "FLPrestadorSimplesNacional", {kMapaProducao, nullptr, "Prestador Optante Simples Nacional ?", kColuna}},
    {8, "pcAliquotaISS", {kMapaSubEmpreitada, nullptr, "Alíquota (%)", kColuna}},
    {8, "pcAliquotaISS", {kMapaProducao, nullptr, "Aliquota (%)", kColuna}},
    {8, "vlISSRetidoSubEmp", {kMapaSubEmpreitada, nullptr, "Valor ISS Retido", kColuna}},
    {8, "vlISSRetidoSubEmp", {kMapaProducao, nullptr, "Valor ISS Retido", kColuna}},
    {8, "stTipoServicoPublicidade", {kMapaProducao, nullptr, "Tipo Serviço", kColuna}},
    {8, "nuCNPJCPFBaseSubEmp", {kMapaSubEmpreitada, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {8, "nuCNPJCPFBaseSubEmp", {kMapaProducao, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {8, "nuCNPJCPFFilialSubEmp", {kMapaSubEmpreitada, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {8, "nuCNPJCPFFilialSubEmp", {kMapaProducao, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {8, "nuCNPJCPFDigitoSubEmp", {kMapaSubEmpreitada, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {8, "nuCNPJCPFDigitoSubEmp", {kMapaProducao, nullptr, "CNPJ/CPF Prestador", kColuna}},
    {8, "flMunicipioPrestador", {kMapaSubEmpreitada, nullptr, "Município Prestador", kColuna}},
    {8, "flMunicipioPrestador", {kMapaProducao, nullptr, "Município Prestador", kColuna}},

    {12, "cdAtividade", {kMovimento, nullptr, "Atividade Econômica", kLista}},
    {12, "flEstimativaMovEconomico", {kMovimento, nullptr, "Estimativa", kMarca}},
    {12, "vlMesAtual", {kMovimento, nullptr, "Receita Total na Competência"}},
    {12, "vlMesAtual", {kMovimentoEducacao, nullptr, "(+) Receita Total Mensal"}},
    {12, "vlMesAtual", {kMovimentoServico, nullptr, "Receita Total"}},
    {12, "vlReceitaSujeitoRetencao", {kMovimento, nullptr, "(-) Receita Sujeita a Retenção"}},
    {12, "vlReceitaSujeitoRetencao", {kMovimentoEducacao, nullptr, "(-) Receita Sujeita a Retenção"}},
    {12, "vlReceitaSujeitoRetencao", {kMovimentoServico, nullptr, "(-) Receita Sujeita a Retenção"}},
    {12, "pcAliquotaISS", {kMovimento, nullptr, "(%) Alíquota", kLista}},
    {12, "pcAliquotaISS", {kMovimentoEducacao, nullptr, "(%) Alíquota", kLista}},
    {12, "pcAliquotaISS", {kMovimentoServico, nullptr, "(%) Alíquota", kLista}},
    {12, "vlAtrasado", {kMovimentoEducacao, nullptr, "Receita Realizada Meses Anteriores"}},
    {12, "vlReceitaAntecipada", {kMovimentoEducacao, nullptr, "(+) Receita Antecipada"}},
    {12, "vlInadimplencia", {kMovimentoEducacao, nullptr, "(-) Total Mensal de Inadimplência"}},
    {12, "vlBolsaConcedida", {kMovimentoEducacao, nullptr, "(-) Total Mensal de Bolsas Concedidas"}},
    // The caption of the discounts follows the month: the later one first.
    {12, "vlDesconto",
     {kMovimentoEducacao, nullptr, "(-) Total de Descontos Incondicionais / (-) Total Mensal de Descontos e deduções"}},
    {12, "vlReceitaAntecipadaCompetencia", {kMovimentoEducacao, nullptr, "(-) Receita Antecipada Competência"}},
    {12, "flEscolaConveniada", {kMovimentoEducacao, nullptr, "Escola conveniada da TRZ", kMarca}},
    {12, "flImuneServicoEducacao", {kMovimentoEducacao, nullptr, "Imune", kMarca}},

    {13, "mmRefCompensacao", {kCompensacao, nullptr, "Competência", kColuna}},
    {13, "aaRefCompensacao", {kCompensacao, nullptr, "Competência", kColuna}},
    {13, "vlACompensar", {kCompensacao, nullptr, "Valor a ser Compensado", kColuna}},
    {13, "vlCompensado", {kCompensacao, nullptr, "Valor Compensado na Declaração", kColuna}},
    {13, "cdMotivoCompensacao", {kCompensacao, nullptr, "Motivo da Compensação", kColuna}},
    {13, "dsOutroMotivo", {kCompensacao, nullptr, "Outro Motivo", kColuna}},

    // Typed by a uni-professional society in its summary.
    {14, "nuProfissionaisHabilitados", {kResumo, nullptr, "Número de Profissionais Habilitados:"}},

    {15, "dsRazaoSocialPrestador", {kCadastroPrestador, nullptr, "Nome / Razão Social"}},
    {15, "nuCNPJCPFBasePrestador", {kCadastroPrestador, nullptr, "CPF / CNPJ"}},
    {15, "nuCNPJCPFFilialPrestador", {kCadastroPrestador, nullptr, "CPF / CNPJ"}},
    {15, "nuCNPJCPFDigitoPrestador", {kCadastroPrestador, nullptr, "CPF / CNPJ"}},
    {15, "nuINMBasePrestador", {kCadastroPrestador, nullptr, "Inscrição Municipal/INM"}},
    {15, "nuINMFilialPrestador", {kCadastroPrestador, nullptr, "Inscrição Municipal/INM"}},
    {15, "nuINMDigitoPrestador", {kCadastroPrestador, nullptr, "Inscrição Municipal/INM"}},
    {15, "dsMunicipioPrestador", {kCadastroPrestador, nullptr, "Município", kLista}},
};

// The control as a sentence names it: "da caixa "UF" do quadro "Contador"",
// "das opções "…"", "da coluna "…" da grade"; the caption without its colon.
QString controleNomeado(const CaixaDigitada& c) {
    // {kCadastroContador, "CRC", "UF", kLista} gives da lista "UF" do quadro "CRC". A
    // kServicosTomados column "Número" gives da coluna "Número" da grade.
    QString legenda = QString::fromUtf8(c.caixa);
    // Only one trailing colon is removed: "Data Emissão:" becomes "Data Emissão".
    if (legenda.endsWith(QLatin1Char(':'))) legenda.chop(1);
    QString t;
    switch (c.tipo) {
    case TipoControle::Caixa: t = QStringLiteral("da caixa "); break;
    case TipoControle::Opcoes: t = QStringLiteral("das opções "); break;
    case TipoControle::Lista: t = QStringLiteral("da lista "); break;
    case TipoControle::Marca: t = QStringLiteral("da marca "); break;
    case TipoControle::Coluna: t = QStringLiteral("da coluna "); break;
    }
    t += QLatin1Char('"') + legenda + QLatin1Char('"');
    if (c.quadro) t += QStringLiteral(" do quadro \"") + QString::fromUtf8(c.quadro) + QLatin1Char('"');
    // The grid is named after any quadro, so a column reads da coluna "Série" da grade.
    if (c.tipo == TipoControle::Coluna) t += QStringLiteral(" da grade");
    return t;
}

// Several controls of one window as a sentence names them: boxes alone
// together ("das caixas "A" e "B""), columns of its grid alone likewise
// ("das colunas "A" e "B" da grade"), any other mix each by its kind.
QString controlesNomeados(const QList<CaixaDigitada>& controles) {
    // A single control keeps its own kind. Callers pass at least one control, because the join
    // below reads nomes.last().
    if (controles.size() == 1) return controleNomeado(controles.first());
    const auto todos = [&controles](TipoControle tipo) {
        return std::all_of(controles.begin(), controles.end(), [tipo](const CaixaDigitada& c) { return c.tipo == tipo; });
    };
    const bool caixas = todos(TipoControle::Caixa);
    // colunas is tested only when the controls are not all boxes, so the two flags never hold
    // together.
    const bool colunas = !caixas && todos(TipoControle::Coluna);
    QStringList nomes;
    for (const CaixaDigitada& c : controles) {
        QString n = controleNomeado(c);
        // Boxes drop their own "da caixa " and keep any quadro. "Bairro" and "CEP" of quadro
        // "Endereço" give das caixas "Bairro" do quadro "Endereço" e "CEP" do quadro "Endereço".
        if (caixas) n.remove(0, QStringLiteral("da caixa ").size());
        // Columns drop both the leading "da coluna " and the trailing " da grade"; " da grade" is
        // then said once at the end.
        if (colunas) n = n.mid(QStringLiteral("da coluna ").size()).chopped(QStringLiteral(" da grade").size());
        nomes << n;
    }
    // All names but the last are joined by commas, and the last by " e ": "A", "B", "C" give "A",
    // "B" e "C".
    const QString lista = nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.last();
    if (caixas) return QStringLiteral("das caixas ") + lista;
    if (colunas) return QStringLiteral("das colunas ") + lista + QStringLiteral(" da grade");
    // In a mix each control keeps its own prefix: da caixa "X", da lista "Y" e da marca "Z".
    return lista;
}

// The sentence of one or more controls of one window.
QString frase(const QList<CaixaDigitada>& controles, const QString& janela) {
    // The sentence is singular for one control and plural for more: " Esse valor vem …" against "
    // Esses valores vêm …". The leading blank lets it follow another sentence.
    if (controles.size() == 1)
        return QStringLiteral(" Esse valor vem %1 da janela %2.").arg(controleNomeado(controles.first()), janela);
    return QStringLiteral(" Esses valores vêm %1 da janela %2.").arg(controlesNomeados(controles), janela);
}

// The window of a movement row, as the table names it.
const char* janelaDoMovimento(JanelaMovimento janela) {
    // The declaration's own movement falls through to the general movement window.
    switch (janela) {
    case JanelaMovimento::Servico: return kMovimentoServico;
    case JanelaMovimento::Educacao: return kMovimentoEducacao;
    case JanelaMovimento::Declaracao: break;
    }
    return kMovimento;
}

// Whether an entry is of the window the row lives in (any, where the row
// does not tell or the section is set by one window).
bool daJanelaDaLinha(const Entrada& e, const LugarDaLinha& lugar) {
    // Only section 12 rows depend on the movement window. For any other section, or when
    // lugar.movimento is unset, every entry passes. Comparing by pointer works because
    // janelaDoMovimento returns the same constants that kCaixas uses.
    return e.secao != 12 || !lugar.movimento || e.caixa.janela == janelaDoMovimento(*lugar.movimento);
}

}  // namespace

std::optional<CaixaDigitada> CaixaDoCampo(int secao, const QString& coluna) {
    // Column names in the table are plain ASCII, so Latin-1 is enough. The first matching row in
    // table order wins: section 8 "dtEmissaoNFSubEmp" returns the subcontract window's entry, not
    // the production one.
    const QByteArray nome = coluna.toLatin1();
    for (const Entrada& e : kCaixas)
        if (e.secao == secao && e.coluna == std::string_view(nome.constData(), static_cast<std::size_t>(nome.size())))
            return e.caixa;
    return std::nullopt;
}

std::optional<ServicoDaNota> ServicoDaNotaEmitida(Database& db, const QVariant& sqServico) {
    // A null or blank service number means the invoice belongs to no declared service, so there is
    // nothing to describe.
    if (sqServico.isNull() || sqServico.toString().trimmed().isEmpty()) return std::nullopt;
    // The kind code is trimmed so that padding in the column does not defeat the code match.
    const QString tipo = db.scalar(QStringLiteral("SELECT stTipoServico FROM ServicoPrestado WHERE sqServico = ?"),
                                   {sqServico.toLongLong()})
                             .toString()
                             .trimmed();
    namespace t = TipoServicoDeclarado;
    // CaixaAliquotaNotaDoServico's {aliquotaPorNota, false} shows the aggregate order. The first
    // flag, aliquotaPorNota, holds for the two kinds in the first list; the second,
    // clienteDoServico, holds for the four kinds in the second list.
    return ServicoDaNota{codigoEm(tipo, {t::OutrosNaoConstrucao, t::OutrosPublicidade}),
                         codigoEm(tipo, {t::ConstrucaoOrvalina, t::ConstrucaoOutrosMunicipios,
                                         t::ExecucaoAdministracao, t::Publicidade})};
}

std::optional<CaixaDigitada> CaixaNotaDoServico(const QString& coluna, const ServicoDaNota& servico) {
    // When invoices do not carry their own rate, the rate is typed once in the service window, so
    // every invoice's rate points there.
    if (coluna == QLatin1String("pcAliquotaISS") && !servico.aliquotaPorNota)
        return CaixaDigitada{kServico, nullptr, "(%) Alíquota"};
    // A taker's CNPJ/CPF column (base, branch or digit) maps to the service's client box when
    // clienteDoServico is set.
    const bool tomador = coluna.startsWith(QLatin1String("nuCNPJCPF")) && coluna.endsWith(QLatin1String("Tomador"));
    if (tomador && servico.clienteDoServico) return CaixaDigitada{kServico, nullptr, "CNPJ/CPF do Cliente"};
    // A withheld invoice's ISS is typed in the list's own column, which a
    // service whose invoices each carry their rate does not show.
    if (coluna == QLatin1String("vlISSNFiscalEmit")) {
        if (servico.aliquotaPorNota) return std::nullopt;
        return CaixaDigitada{kNotasDoServico, nullptr, "Valor ISS Retido", kColuna};
    }
    // The service's invoice list has the columns of the declaration's grid,
    // and opens the same window for a cancelled invoice's substitute.
    const std::optional<CaixaDigitada> grade = CaixaDoCampo(10, coluna);
    // A column that the declaration's issued-invoice grid does not set has no control in the
    // service's list either.
    if (!grade) return std::nullopt;
    // Windows are compared here by content. The substitute-invoice window moves to its
    // service-list form, and every other grid column moves to the service's invoice list, keeping
    // its quadro, caption and kind.
    const bool cancelada = QByteArrayView(grade->janela) == QByteArrayView(kNotaCancelada);
    return CaixaDigitada{cancelada ? kNotaCanceladaDoServico : kNotasDoServico, grade->quadro, grade->caixa,
                         grade->tipo};
}

CaixaDigitada CaixaAliquotaNotaDoServico(bool aliquotaPorNota) {
    // The dereference always has a value. With aliquotaPorNota false, the first test answers with
    // the service window's rate box. With it true, the lookup reaches the section 10
    // "pcAliquotaISS" row of kCaixas, which exists.
    return *CaixaNotaDoServico(QStringLiteral("pcAliquotaISS"), {aliquotaPorNota, false});
}

std::vector<CampoCaixa> CaixasArquivoContribuinte() {
    std::vector<CampoCaixa> r;
    // Each string_view was made from a string literal, so its data() is null-terminated. Entries
    // keep table order, duplicates included.
    for (const Entrada& e : kCaixas) r.push_back({e.secao, e.coluna.data(), e.caixa});
    return r;
}

namespace {

// The controls that set the field `coluna` of section `secao`, in the order
// of the table: the one the row lives in where `lugar` tells (an issued
// invoice's column of its service's window, a movement's window), every
// window that sets it otherwise (or where that window does not set it, as
// an education field of a service's movement).
QList<CaixaDigitada> portasDoCampo(int secao, const QString& coluna, const LugarDaLinha& lugar) {
    // For a row of an issued invoice of a declared service, only the service's mapping counts.
    // Even when that mapping has no control, there is no fallback to the declaration grid.
    if (secao == 10 && lugar.nota) {
        if (const std::optional<CaixaDigitada> c = CaixaNotaDoServico(coluna, *lugar.nota)) return {*c};
        return {};
    }
    // todas collects every window's control for the field, and portas only those of the row's
    // window; when the row's window sets nothing, all of them are returned. Section 12
    // "vlAtrasado" in a service's movement has only the education window's row, so that row is
    // returned.
    QList<CaixaDigitada> todas, portas;
    for (const Entrada& e : kCaixas)
        if (e.secao == secao && QLatin1String(e.coluna.data(), static_cast<qsizetype>(e.coluna.size())) == coluna) {
            todas << e.caixa;
            if (daJanelaDaLinha(e, lugar)) portas << e.caixa;
        }
    return portas.isEmpty() ? todas : portas;
}

// "a, b ou c".
QString enumerar(const QStringList& itens) {
    // An empty list gives an empty string, and one item gives itself; "a", "b", "c" give "a, b ou
    // c".
    if (itens.size() < 2) return itens.value(0);
    return itens.mid(0, itens.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") + itens.last();
}

}  // namespace

namespace {

// A field the program computes from what the user types, never typed
// itself: in the window that computes it, the fields of the controls it is
// computed from and how the user has it computed again.
struct Calculado {
    // -1 is not used here; every entry names the section whose rows are computed.
    int secao;
    std::string_view coluna;
    // The window that computes the field; OndeRecalcular names only source controls of this
    // window.
    const char* janela;
    std::array<std::string_view, 8> de;  // as many as it takes; the rest empty
    // The sentence on how to have the field computed again, placed after the source controls.
    const char* refazer;
};

// Shared by the three movement entries of kCalculados.
constexpr const char* kRefazerMovimento =
    "Digite de novo, com duas casas decimais, o valor que tiver mais casas e confirme o movimento: a receita "
    "tributável é calculada de novo.";
constexpr const char* kRefazerISSNota =
    "Digite de novo o valor da nota e confirme a linha: o ISS é gravado de novo como o valor vezes a alíquota.";

// An issued invoice's ISS is its value times its rate where no column takes
// a withheld ISS (the declaration's grid; the list of a service whose
// invoices each carry their rate). A movement's taxable revenue is its
// revenue less what it withholds (and, for a school, its other amounts).
constexpr Calculado kCalculados[] = {
    {10, "vlISSNFiscalEmit", kNotasEmitidas, {"vlServicoNFiscalEmit", "pcAliquotaISS"}, kRefazerISSNota},
    {10, "vlISSNFiscalEmit", kNotasDoServico, {"vlServicoNFiscalEmit", "pcAliquotaISS"}, kRefazerISSNota},
    {12, "vlReceitaTributavel", kMovimento, {"vlMesAtual", "vlReceitaSujeitoRetencao"}, kRefazerMovimento},
    {12, "vlReceitaTributavel", kMovimentoServico, {"vlMesAtual", "vlReceitaSujeitoRetencao"}, kRefazerMovimento},
    {12,
     "vlReceitaTributavel",
     kMovimentoEducacao,
     {"vlAtrasado", "vlMesAtual", "vlReceitaAntecipada", "vlInadimplencia", "vlBolsaConcedida", "vlDesconto",
      "vlReceitaAntecipadaCompetencia", "vlReceitaSujeitoRetencao"},
     kRefazerMovimento},
};

}  // namespace

// Entries are tried in table order and the first that yields a control answers, so a field can
// have one entry per computing window.
QString OndeRecalcular(int secao, const QString& coluna, const LugarDaLinha& lugar) {
    for (const Calculado& k : kCalculados) {
        if (k.secao != secao || QLatin1String(k.coluna.data(), static_cast<qsizetype>(k.coluna.size())) != coluna)
            continue;
        // The controls of this window that set the fields it is computed from.
        QList<CaixaDigitada> controles;
        // The aggregate initializer leaves unused slots of de as empty views, and they are
        // skipped: an ISS entry names two sources and leaves six slots empty.
        for (const std::string_view de : k.de) {
            if (de.empty()) continue;
            for (const CaixaDigitada& c :
                 portasDoCampo(secao, QLatin1String(de.data(), static_cast<qsizetype>(de.size())), lugar))
                if (QByteArrayView(c.janela) == QByteArrayView(k.janela)) controles << c;
        }
        // No control in this window means the row lives in another one. For an invoice of a
        // declared service, the declaration-grid entry yields nothing and the next entry answers.
        // For a movement whose window is not known, the first movement entry answers.
        if (controles.isEmpty()) continue;
        // Gives, for example, " Esse valor é calculado a partir das colunas "Valor Serviço" e
        // "Alíquota (%)" da grade da janela …", followed by the retyping text.
        return QStringLiteral(" Esse valor é calculado a partir %1 da janela %2. %3")
            .arg(controlesNomeados(controles), QString::fromUtf8(k.janela), QString::fromUtf8(k.refazer));
    }
    // Empty for a field that is typed rather than computed, or whose sources have no control.
    return {};
}

QString ControleDoCampo(int secao, const QString& coluna, const LugarDaLinha& lugar) {
    QStringList onde;
    // "da coluna …" as an object: "a coluna …".
    for (const CaixaDigitada& c : portasDoCampo(secao, coluna, lugar))
        onde << controleNomeado(c).mid(1) + QStringLiteral(" da janela ") + QString::fromUtf8(c.janela);
    // Several windows are joined as "…, … ou …"; a field with no control gives an empty string.
    return enumerar(onde);
}

QString OndeCorrigir(int secao, const QString& coluna, const LugarDaLinha& lugar) {
    const QList<CaixaDigitada> portas = portasDoCampo(secao, coluna, lugar);
    // Empty when no control sets the field, so callers add nothing.
    if (portas.isEmpty()) return QString();
    // One control gets frase's full sentence. Several are offered as alternatives, each with its
    // window: " Esse valor vem da caixa … da janela A ou da coluna … da janela B."
    if (portas.size() == 1) return frase(portas, QString::fromUtf8(portas.first().janela));
    QStringList onde;
    for (const CaixaDigitada& c : portas)
        onde << controleNomeado(c) + QStringLiteral(" da janela ") + QString::fromUtf8(c.janela);
    return QStringLiteral(" Esse valor vem %1.").arg(enumerar(onde));
}

namespace {

// What a field no control sets holds, as a refusal names it: by section
// (-1: in any section where no entry of its own names it).
struct Descricao {
    // -1 marks a text used in any section that has no entry of its own for the column.
    int secao;
    std::string_view coluna;
    const char* texto;
};

// NomeDoCampo reads this table only when no control sets the field, trying section entries first
// and then the -1 ones. For section 6 "vlISSRetidoTerceiro", the section's text wins over the
// general "ISS Retido por Terceiros".
constexpr Descricao kDescricoes[] = {
    {0, "dataExportacao", "Data da Exportação"},
    {0, "primeiraCompetencia", "Primeira Competência"},
    {0, "ultimaCompetencia", "Última Competência"},
    {1, "flExisteDeclaracaoGravada", "Declaração Gravada"},
    {2, "cdAtividade", "Atividade Econômica do Contribuinte"},
    {2, "flAtividadePrincipal", "Atividade Principal"},
    {5, "sgUF", "UF da Obra/Serviço"},
    {5, "tsCriacao", "Data de Criação do Serviço"},
    {6, "vlMaterial", "Materiais do Serviço na Competência"},
    {6, "vlSubEmpProd", "Subempreitadas e Produção Externa do Serviço na Competência"},
    {6, "vlISSRetidoTerceiro", "ISS do Serviço Retido por Terceiros"},
    {10, "nuMaquina", "Nº Máquina do Cupom"},
    {10, "nuContadorZ", "Nº Contador Z do Cupom"},
    {10, "nuCupomFiscal", "Nº do Cupom Fiscal"},
    {10, "sqMotivo", "Justificativa"},
    {10, "dsOutroMotivo", "Descrição da Justificativa"},
    {10, "dtPublicacao", "Data da Publicação"},
    {10, "nuOcorrenciaRoubo", "Nº Ocorrência"},
    {10, "vlISSNFiscalEmit", "ISS da Nota"},
    {12, "vlDesconto", "Descontos"},
    {14, "vlISS", "ISS dos Profissionais Habilitados"},

    {-1, "aaRef", "Ano de Referência"},
    {-1, "mmRef", "Mês de Referência"},
    {-1, "sqServico", "Número do Serviço"},
    {-1, "sqMovimentoEconomico", "Número do Movimento Econômico"},
    {-1, "stTipoPessoa", "Tipo de Pessoa (Física ou Jurídica)"},
    {-1, "nuCNPJCPFBase", "CNPJ/CPF do Contribuinte"},
    {-1, "nuCNPJCPFFilial", "CNPJ/CPF do Contribuinte"},
    {-1, "nuCNPJCPFDigito", "CNPJ/CPF do Contribuinte"},
    {-1, "nuINMBase", "Inscrição Municipal do Contribuinte"},
    {-1, "nuINMFilial", "Inscrição Municipal do Contribuinte"},
    {-1, "nuINMDigito", "Inscrição Municipal do Contribuinte"},
    {-1, "nuProfissionaisHabilitados", "Número de Profissionais Habilitados"},
    {-1, "nuProtocolo", "Protocolo da Declaração"},
    {-1, "flEnderecoDiferenteDecAnterior", "Endereço diferente da declaração anterior ?"},
    {-1, "flEndDiferenteAntResp", "Responsável pela Informação Diferente da Declaração Anterior"},
    {-1, "flEstimativaCupomFiscal", "Estimativa dos Cupons"},
    {-1, "flEstimativaMovEconomico", "Estimativa do Movimento Econômico"},
    {-1, "flServicoEducacao", "Serviço de Educação"},
    {-1, "qtCupons", "Quantidade de Cupons"},
    {-1, "qtNotasEmitidas", "Quantidade de Notas Emitidas"},
    {-1, "qtNotasEmitidasTipo6", "Quantidade de Notas Emitidas da Espécie 6"},
    {-1, "qtNotasRecebidas", "Quantidade de Notas Recebidas"},
    {-1, "qtNotasRecebidasTipo6", "Quantidade de Notas Recebidas da Espécie 6"},
    {-1, "vlBaseCalculoProprio", "Base de Cálculo do ISS Próprio"},
    {-1, "vlBaseCalculoRetido", "Base de Cálculo do ISS Retido"},
    {-1, "vlBaseCalculoISSTotal", "Base de Cálculo Total do ISS"},
    {-1, "vlCompensado", "Total Compensado"},
    {-1, "vlISSProprioDeclarado", "ISS Próprio Declarado"},
    {-1, "vlISSRetidoDeclarado", "ISS Retido Declarado"},
    {-1, "vlISSRetidoTerceiro", "ISS Retido por Terceiros"},
    {-1, "vlISSTotal", "ISS Total"},
    {-1, "vlMaterialTotal", "Total de Materiais"},
    {-1, "vlProducaoTotal", "Total de Produção Externa"},
    {-1, "vlSubEmpreitadaTotal", "Total de Subempreitadas"},
    {-1, "vlSubEmpProdTotal", "Total de Subempreitadas e Produção Externa"},
    {-1, "vlTotalNotaRecebida", "Total das Notas Recebidas"},
    {-1, "vlTotalFaturado", "Total Faturado"},
    {-1, "vlReceitaSujeitoRetencao", "Faturado com ISS Retido por Terceiros"},
    {-1, "stTipoServico", "Tipo do Serviço"},
    {-1, "stTipoDeducaoMaterial", "Tipo de Dedução de Materiais"},
    {-1, "vlBaseISSServico", "Base de Cálculo do ISS do Serviço"},
    {-1, "vlISSProprioDevido", "ISS Próprio Devido do Serviço"},
    {-1, "vlISSServicoPrestado", "ISS do Serviço Prestado"},
    {-1, "vlSaldoDeducao", "Saldo de Dedução"},
    {-1, "vlServicoTributavel", "Valor Tributável do Serviço"},
    {-1, "dsRazaoSocialFornecedor", "Razão Social do Fornecedor"},
    {-1, "dsRazaoSocSubEmp", "Razão Social do Prestador"},
    {-1, "vlReceitaTributavel", "Receita Tributável"},
};

// Trims, drops one trailing colon and adds double quotes: "Fim:" becomes Fim in double quotes.
QString entreAspas(QString legenda) {
    legenda = legenda.trimmed();
    if (legenda.endsWith(QLatin1Char(':'))) legenda.chop(1);
    return QLatin1Char('"') + legenda + QLatin1Char('"');
}

}  // namespace

QString NomeDoCampo(int secao, const QString& coluna, const LugarDaLinha& lugar) {
    return NomeDoCampo(QList<int>{secao}, coluna, lugar);
}

QString NomeDoCampo(const QList<int>& secoes, const QString& coluna, const LugarDaLinha& lugar) {
    // Sections are tried in the order given, and the first one with a control wins before any
    // kDescricoes text is looked at. Only the first control is named, by caption and quadro,
    // without its kind.
    for (int secao : secoes) {
        const QList<CaixaDigitada> portas = portasDoCampo(secao, coluna, lugar);
        if (portas.isEmpty()) continue;
        const CaixaDigitada& c = portas.first();
        // Section 4 "sgUFCRC" gives "UF" do quadro "Contador".
        QString nome = entreAspas(QString::fromUtf8(c.caixa));
        if (c.quadro) nome += QStringLiteral(" do quadro \"") + QString::fromUtf8(c.quadro) + QLatin1Char('"');
        return nome;
    }
    // With daSecao true only entries of the given sections are looked at, and with it false only
    // the -1 ones; each pass keeps the sections' order.
    const auto descricao = [&](bool daSecao) -> QString {
        for (int secao : secoes)
            for (const Descricao& d : kDescricoes)
                if ((daSecao ? d.secao == secao : d.secao < 0) &&
                    QLatin1String(d.coluna.data(), static_cast<qsizetype>(d.coluna.size())) == coluna)
                    return entreAspas(QString::fromUtf8(d.texto));
        return {};
    };
    if (QString nome = descricao(true); !nome.isEmpty()) return nome;
    if (QString nome = descricao(false); !nome.isEmpty()) return nome;
    // The last resort, when neither table knows the column.
    return QStringLiteral("sem nome deste registro");
}

QString JanelaDoDocumento(int secao, bool doServico, bool producao) {
    // Sections 7, 8 and 9 each have their own window. producao picks the production map over the
    // subcontract map for section 8. Every other section, 10 included, is an issued-invoice
    // window, in the service's list when doServico is set.
    switch (secao) {
    case 7: return QString::fromUtf8(kMapaMaterial);
    case 8: return QString::fromUtf8(producao ? kMapaProducao : kMapaSubEmpreitada);
    case 9: return QString::fromUtf8(kServicosTomados);
    default: return QString::fromUtf8(doServico ? kNotasDoServico : kNotasEmitidas);
    }
}

JanelaMovimento JanelaDoMovimento(const QVariant& sqServico, const QString& tipoDeclaracao) {
    // A non-blank service number wins over the declaration's kind, so a service movement in an
    // education declaration still gets the service window.
    if (!sqServico.isNull() && !sqServico.toString().trimmed().isEmpty()) return JanelaMovimento::Servico;
    return codigoEm(tipoDeclaracao, {TipoServicoPrestado::Educacao}) ? JanelaMovimento::Educacao
                                                                       : JanelaMovimento::Declaracao;
}

QString OndeCorrigirNoTexto(int secao, const QString& texto, const LugarDaLinha& lugar) {
    // The controls in the order of the table, each once; the window of the first.
    QList<CaixaDigitada> caixas;
    QStringList nomes;
    const char* janela = nullptr;
    for (const Entrada& e : kCaixas) {
        if (e.secao != secao || !daJanelaDaLinha(e, lugar)) continue;
        const QLatin1String coluna(e.coluna.data(), static_cast<qsizetype>(e.coluna.size()));
        // Matches whole words only, so "nuCEP" does not match inside "nuCEPResp" and "nuEndereco"
        // does not match inside "nuEnderecoResp".
        const QRegularExpression palavra(QStringLiteral("\\b%1\\b").arg(coluna));
        if (!texto.contains(palavra)) continue;
        // For an issued invoice of a declared service, the column is remapped as portasDoCampo
        // does, and a column with no mapping there is skipped.
        const std::optional<CaixaDigitada> caixa =
            secao == 10 && lugar.nota ? CaixaNotaDoServico(coluna, *lugar.nota) : std::optional<CaixaDigitada>(e.caixa);
        if (!caixa) continue;
        if (janela && QByteArrayView(janela) != QByteArrayView(caixa->janela)) continue;
        janela = caixa->janela;
        const QString nome = controleNomeado(*caixa);
        // Equal names merge: the base, branch and digit of one CNPJ/CPF share a caption, so the
        // three columns name one box.
        if (nomes.contains(nome)) continue;
        nomes << nome;
        caixas << *caixa;
    }
    // A null window means no column of the section appears in the text, and the result is empty.
    return janela ? frase(caixas, QString::fromUtf8(janela)) : QString();
}

namespace {

// A column of the row as the user knows it: a whole number without
// decimals, a text without the blanks around it; empty for none.
QString textoColuna(const std::function<QVariant(const char*)>& valor, const char* coluna) {
    // valor gives the row's value for a column name; a null value means the row has none and
    // yields an empty text.
    const QVariant v = valor(coluna);
    if (v.isNull()) return {};
    // A whole number the engine holds as a double, of any size, by its digits.
    return win1252::textoParaMensagem(numero_inteiro::texto(v));
}

}  // namespace

// Returns the phrase that names one row of the section, built from the row's own columns read
// through valor.
QString QuemNaSecao(int secao, const std::function<QVariant(const char*)>& valor) {
    const auto col = [&](const char* coluna) { return textoColuna(valor, coluna); };
    // Empty parts become null QVariants, so FormatarColunasCPFCNPJ gets no number where the row
    // has none. Otherwise the base goes as a 64-bit integer and the branch and digit as int.
    const auto documento = [&](const QString& base, const QString& filial, const QString& digito) {
        return FormatarColunasCPFCNPJ(base.isEmpty() ? QVariant() : QVariant(base.toLongLong()),
                                      filial.isEmpty() ? QVariant() : QVariant(filial.toInt()),
                                      digito.isEmpty() ? QVariant() : QVariant(digito.toInt()));
    };
    // Prefers the name, then the CPF/CNPJ when the name is empty, and gives nothing when both are
    // empty: " do fornecedor X".
    const auto prestador = [&](const QString& nome, const QString& cpfCnpj, const char* papel) {
        const QString quem = nome.isEmpty() ? cpfCnpj : nome;
        return quem.isEmpty() ? QString() : QStringLiteral(" do %1 %2").arg(QLatin1String(papel), quem);
    };
    switch (secao) {
    case 5: {
        const QString descricao = col("dsServico");
        // Service 7 with description "Pintura" gives "o serviço 7 - Pintura"; without a
        // description it gives "o serviço 7".
        return QStringLiteral("o serviço ") + col("sqServico") +
               (descricao.isEmpty() ? QString() : QStringLiteral(" - ") + descricao);
    }
    case 6: return QStringLiteral("o serviço ") + col("sqServico");
    case 7:
        return QStringLiteral("a nota fiscal de material nº ") + col("nuNotaFiscalMaterial") +
               prestador(col("dsRazaoSocialFornecedor"),
                         documento(col("nuCNPJBaseFornecedor"), col("nuCNPJFilialFornecedor"),
                                   col("nuCNPJDigitoFornecedor")),
                         "fornecedor");
    case 8:
        return QStringLiteral("a nota fiscal de subempreitada nº ") + col("nuNotaFiscalSubEmp") +
               prestador(col("dsRazaoSocSubEmp"),
                         documento(col("nuCNPJCPFBaseSubEmp"), col("nuCNPJCPFFilialSubEmp"),
                                   col("nuCNPJCPFDigitoSubEmp")),
                         "prestador");
    case 9:
        // Received invoices name the provider by document only; the name is passed as empty.
        return QStringLiteral("a nota fiscal recebida nº ") + col("nuNotaFiscalRec") +
               prestador(QString(),
                         documento(col("nuCNPJCPFBasePrestador"), col("nuCNPJCPFFilialPrestador"),
                                   col("nuCNPJCPFDigitoPrestador")),
                         "prestador");
    case 10: {
        const QString serie = col("cdSerieNFiscalEmit");
        return QStringLiteral("a nota fiscal emitida nº ") + col("nuNotaFiscalEmit") +
               (serie.isEmpty() ? QString() : QStringLiteral(", série ") + serie);
    }
    case 11:
        return QStringLiteral("a redução Z dos cupons nº %1 a %2 da máquina %3")
            .arg(col("nuInicial"), col("nuFinal"), col("nuMaquina"));
    case 12: {
        // A movement of the declaration itself belongs to no service.
        const QString servico = col("sqServico");
        // An empty service and "0" both mean no service.
        const bool semServico = servico.isEmpty() || servico.toLongLong() == 0;
        return QStringLiteral("o movimento econômico ") + col("sqMovimentoEconomico") +
               (semServico ? QString() : QStringLiteral(" do serviço ") + servico);
    }
    case 13:
        // The month is padded to two digits: month "3" and year "2021" give "a compensação de
        // 03/2021".
        return QStringLiteral("a compensação de %1/%2")
            .arg(col("mmRefCompensacao").rightJustified(2, QLatin1Char('0')), col("aaRefCompensacao"));
    // Section 14, and any number not listed above, get the same phrase.
    default: return QStringLiteral("os profissionais habilitados");
    }
}

}  // namespace kvo
