/*
 * Builds taxpayer rows for the export tests by inserting maps of column name to value, so a row
 * sets only the columns it names. The small builders for a CNAE code, a taxpayer, an accountant, a
 * provider and the declaration flags are composed by preencherContribuinteCompleto into one
 * taxpayer spanning every section. That function inserts each referenced row before the rows that
 * name it: the CNAE code before the activity, invoice and movement rows, the accountant before the
 * declarations that carry its CRC, and service 7 before the declared services and invoices of that
 * service.
 */
#pragma once
// Rows of a taxpayer for the export tests: a generic insert by column name
// and one taxpayer with a row in every section of the file.

#include "core/rules/Chaves.h"
#include "platform/Database.h"
#include "support/LinhasTabela.h"

#include <QStringList>
#include <QVariantMap>

namespace kvo::test {

// INSERT INTO tabela (the map's columns) VALUES (its values).
inline void inserir(Database& db, const char* tabela, const QVariantMap& valores) {
    inserirLinha(db, QLatin1String(tabela), valores);
}

// OR IGNORE makes a second call whose row conflicts with an existing one keep that row and add
// nothing, so several builders may insert the same code; the description and active flag are
// fixed.
inline void inserirCNAE(Database& db, int cdAtividade) {
    db.execute(QStringLiteral("INSERT OR IGNORE INTO CNAE (cdAtividade, dsAtividade, STATIVO) VALUES (?, 'Teste', 'S')"),
               {cdAtividade});
}

// A taxpayer with what every store path fills besides its name: its person
// type, its service type and the flag of a stored declaration.
inline void inserirContribuinte(Database& db, const ChaveContribuinte& k, const QString& razao, int inmDigito) {
    // Only the name and the INM check digit vary; the person type J, service type SG and flag N
    // are the same for every taxpayer made here.
    inserir(db, "Contribuinte",
            comChave(k, {{"dsRazaoSocial", razao},
                         {"nuINMDigito", inmDigito},
                         {"stTipoPessoa", "J"},
                         {"stTipoServicoPrestado", "SG"},
                         {"flExisteDeclaracaoGravada", "N"}}));
}

// The flags every insert of a declaration writes, and its service type.
inline QVariantMap flagsDeclaracao(const QString& tipoServico = QStringLiteral("CC")) {
    // Callers add the period, the accountant and other columns with com, which lets those entries
    // replace any of these four.
    return {{"flRetificadora", "N"},
            {"flSemMovimento", "N"},
            {"flEnderecoDiferenteDecAnterior", "N"},
            {"stTipoServicoPrestado", tipoServico}};
}

// A map with the entries of another added (the other's win).
inline QVariantMap com(QVariantMap m, const QVariantMap& mais) {
    // QVariantMap::insert replaces the value of a key already present, so com({{"a",1}},
    // {{"a",2},{"b",3}}) yields a=2 and b=3; m is a copy, so the caller's map is left unchanged.
    for (auto it = mais.cbegin(); it != mais.cend(); ++it) m.insert(it.key(), it.value());
    return m;
}

// A declaration names this accountant by the three columns nuCRCBase, nuCRCDigito and sgUFCRC,
// which the full taxpayer passes as 1234, 5 and BA.
inline void inserirContador(Database& db, qint64 crc, int digito, const QString& uf) {
    inserir(db, "Contador",
            {{"nuCRCBase", crc}, {"nuCRCDigito", digito}, {"sgUFCRC", uf}, {"stTipoPessoa", "F"},
             {"nmContador", QStringLiteral("João Contador")}, {"dsEndereco", "Rua A"}, {"nuEndereco", "10"},
             {"dsBairro", "Centro"}, {"nuCEP", 40000123}, {"dsMunicipio", "Salvador"}, {"sgUF", "BA"},
             {"nuTelefone", "7133334444"}, {"nuCNPJCPFBaseContador", 111444777}, {"nuCNPJCPFFilialContador", 0},
             {"nuCNPJCPFDigitoContador", 35}});
}

// Base and branch are the columns that section 15's export condition matches against the invoices;
// the INM parts default to zero and the municipality to ORV.
inline void inserirPrestador(Database& db, const QString& nome, qint64 base, int filial, int digito,
                             qint64 inmBase = 0, int inmFilial = 0, int inmDigito = 0,
                             const QString& municipio = QStringLiteral("ORV")) {
    inserir(db, "Prestador",
            {{"nuCNPJCPFBasePrestador", base}, {"nuCNPJCPFFilialPrestador", filial},
             {"nuCNPJCPFDigitoPrestador", digito}, {"nuINMBasePrestador", inmBase},
             {"nuINMFilialPrestador", inmFilial}, {"nuINMDigitoPrestador", inmDigito},
             {"dsRazaoSocialPrestador", nome}, {"dsMunicipioPrestador", municipio}, {"stTipoPessoa", "J"}});
}

// The taxpayer of the full golden file: a row in every section H02 to H15
// (two declarations, two declared services of one service, two providers of
// one base and branch), Nulls, negative amounts, a text cut at a CR LF, and
// service 9, which only an issued invoice names.
inline void preencherContribuinteCompleto(Database& db, const ChaveContribuinte& k) {
    // Inserted first because the activity row, the issued invoice and the economic movement below
    // all name 4120400.
    inserirCNAE(db, 4120400);
    // The company name has blanks at both ends and accented letters; the comparison in Retrato
    // trims the blanks, so both sides read the name the same way.
    inserir(db, "Contribuinte",
            comChave(k, {{"dsRazaoSocial", QStringLiteral("  Construtora Ação Ltda  ")},
                         {"nuINMDigito", 70},
                         {"nmFantasia", QStringLiteral("Ação Obras")},
                         {"nuTelefone", "7133334444"},
                         {"stTipoPessoa", "J"},
                         {"dsEndereco", "Rua das Flores"},
                         {"dsComplemento", "Sala 2"},
                         {"dsBairro", "Centro"},
                         {"nuCEP", 40000123},
                         {"nuEndereco", "10A"},
                         {"dsEmail", "a@b.com"},
                         {"stTipoServicoPrestado", "CC"},
                         {"flExisteDeclaracaoGravada", "N"},
                         {"dthabilitadoNFS", "2010-01-01"}}));
    inserir(db, "AtividadeEconomicaContribuinte", comChave(k, {{"cdAtividade", 4120400}, {"flAtividadePrincipal", "S"}}));
    inserirContador(db, 1234, 5, QStringLiteral("BA"));
    // Declaration of January 2024: its negative vlISSProprioDeclarado is one of the negative
    // amounts, and the observation holds both a double quote and an apostrophe.
    inserir(db, "Declaracao",
            comChave(k, {{"aaRef", 2024},
                         {"mmRef", 1},
                         {"nuCRCBase", 1234},
                         {"nuCRCDigito", 5},
                         {"sgUFCRC", "BA"},
                         {"vlBaseCalculoProprio", 1234.5},
                         {"vlISSProprioDeclarado", -61.73},
                         {"flRetificadora", "N"},
                         {"flSemMovimento", "N"},
                         {"nmResponsavelInformacao", "Maria"},
                         {"cdQualificacao", 3},
                         {"flEnderecoDiferenteDecAnterior", "N"},
                         {"stTipoServicoPrestado", "CC"},
                         {"nuCEPResp", "40000123"},
                         {"nuCPFBaseResponsavel", 123456789},
                         {"nuCPFDigitoResponsavel", 9},
                         {"dsObservacao", QStringLiteral("Obs com \"aspas\" e 'apóstrofo'")},
                         {"flServicoEducacao", "N"},
                         {"FLOpcaoSimplesNacional", "S"},
                         {"FLOpcaoNFS", "S"}}));
    // Declaration of February 2024 with only the flags and the accountant, leaving its other
    // columns Null.
    inserir(db, "Declaracao",
            comChave(k, com(flagsDeclaracao(),
                            {{"aaRef", 2024}, {"mmRef", 2}, {"nuCRCBase", 1234}, {"nuCRCDigito", 5}, {"sgUFCRC", "BA"}})));
    // Service 7 fills the client, address, deduction and rate columns; the declared services and
    // invoices below name it by sqServico.
    inserir(db, "ServicoPrestado",
            {{"sqServico", 7},
             {"nmRazaoSocialCliente", "Cliente Um"},
             {"dsEndereco", "Av. Sete"},
             {"nuEndereco", "100"},
             {"dsBairro", "Barra"},
             {"nuCEP", 40140000},
             {"dsMunicipio", "Salvador"},
             {"sgUF", "BA"},
             {"nuCNPJCPFBaseCliente", 11444777},
             {"nuCNPJCPFFilialCliente", 1},
             {"nuCNPJCPFDigitoCliente", 61},
             {"nuAlvara", 1234},
             {"nuIncImobiliaria", 123456785},
             {"stTipoServico", "CS"},
             {"stTipoDeducaoMaterial", "M"},
             {"dsServico", "Obra"},
             {"dtInicio", "2024-01-01"},
             {"pcAliquotaISS", 5},
             {"tsCriacao", "2024-01-02 10:20:30"}});
    // Service 9 is named only by the issued invoice and by no declared service, so on the
    // exporting side the condition of section 5 leaves it out and the invoice's sqServico compares
    // as none.
    inserir(db, "ServicoPrestado", {{"sqServico", 9}, {"dsServico", QStringLiteral("Só numa nota")}});
    // Its vlBaseISSServico of -200.5 is a negative amount, and vlMaterial equals that of the
    // material invoice below.
    inserir(db, "DeclaracaoServicoPrestado",
            comChave(k, {{"sqServico", 7},
                         {"aaRef", 2024},
                         {"mmRef", 1},
                         {"pcAliquotaISS", 5},
                         {"vlServicoTributavel", 1000},
                         {"vlBaseISSServico", -200.5},
                         {"vlMaterial", 150.25}}));
    // A second declared service of the same service 7, for February, matching the second
    // declaration.
    inserir(db, "DeclaracaoServicoPrestado", comChave(k, {{"sqServico", 7}, {"aaRef", 2024}, {"mmRef", 2}}));
    inserir(db, "NotaFiscalMaterial",
            comChave(k, {{"sqServico", 7},
                         {"aaRef", 2024},
                         {"mmRef", 1},
                         {"dtEmissaoNFiscalMaterial", "2024-01-10"},
                         {"nuNotaFiscalMaterial", 123},
                         {"cdSerieNFiscalMaterial", "A"},
                         {"vlMaterial", 150.25},
                         {"dsRazaoSocialFornecedor", "Fornecedor"},
                         {"nuCNPJBaseFornecedor", 22333444},
                         {"nuCNPJFilialFornecedor", 1},
                         {"nuCNPJDigitoFornecedor", 81},
                         {"vlMaterialAplicado", 1}}));
    // The subcontractor 33444555 branch 1 is the provider Sub Ltda inserted at the end, so that
    // provider travels in section 15 through this invoice.
    inserir(db, "NotaServicoSubEmpreitado",
            comChave(k, {{"sqServico", 7},
                         {"aaRef", 2024},
                         {"mmRef", 1},
                         {"dtEmissaoNFSubEmp", "2024-01-11"},
                         {"cdSerieNFiscalSubEmp", "U"},
                         {"cdSubSerieNFiscalSubEmp", "a"},
                         {"nuNotaFiscalSubEmp", 55},
                         {"cdTipoDocumento", 1},
                         {"vlServicoSubEmp", 300},
                         {"flISSRetidoNFSubEmp", "S"},
                         {"vlISSRetidoSubEmp", 15},
                         {"dsRazaoSocSubEmp", "Sub Ltda"},
                         {"nuCNPJCPFBaseSubEmp", 33444555},
                         {"nuCNPJCPFFilialSubEmp", 1},
                         {"nuCNPJCPFDigitoSubEmp", 81},
                         {"flMunicipioPrestador", "ORV"},
                         {"pcAliquotaISS", 5},
                         {"dtPagamentoNFSubEmp", "2024-01-20"},
                         {"vlServicoAplicado", 300},
                         {"FLPrestadorSimplesNacional", "S"}}));
    // The received invoice names the same base and branch 33444555/1 as the subcontracted one, so
    // two conditions of section 15 both point to the same providers.
    inserir(db, "NotaFiscalRecebida",
            comChave(k, {{"aaRef", 2024},
                         {"mmRef", 1},
                         {"dtEmissaoNFiscalRec", "2024-01-12"},
                         {"cdSerieNFiscalRec", "B"},
                         {"nuNotaFiscalRec", 77},
                         {"cdTipoDocumento", 2},
                         {"vlServicoNFiscalRec", 100},
                         {"flISSRetidoNFiscalRec", "N"},
                         {"pcAliquotaISS", 0},
                         {"vlISSRetidoNFiscalRec", 0},
                         {"nuCNPJCPFBasePrestador", 33444555},
                         {"nuCNPJCPFFilialPrestador", 1},
                         {"nuCNPJCPFDigitoPrestador", 81},
                         {"flMunicipioPrestador", "OUT"},
                         {"FLPrestadorSimplesNacional", "N"}}));
    // The issued invoice names a substitute invoice 1002, the CNAE code inserted first, and
    // service 9.
    inserir(db, "NotaFiscalEmitida",
            comChave(k, {{"dtEmissaoNFiscalEmit", "2024-01-05"},
                         {"cdSerieNFiscalEmit", "A"},
                         {"nuNotaFiscalEmit", 1001},
                         {"cdTipoDocumento", 1},
                         {"stSituacaoNotaFiscal", "C"},
                         {"vlServicoNFiscalEmit", 500},
                         {"pcAliquotaISS", 5},
                         {"vlISSNFiscalEmit", 25},
                         {"cdAtividade", 4120400},
                         {"nuCNPJCPFBaseTomador", 0},
                         {"nuCNPJCPFFilialTomador", 0},
                         {"nuCNPJCPFDigitoTomador", 0},
                         {"sqMotivo", 4},
                         {"dtEmissaoNFSubstituta", "2024-01-06"},
                         {"cdSerieNFSubstituta", "A"},
                         {"nuNotaFiscalSubstituta", 1002},
                         {"cdTipoDocumentoNotaSubstituta", 1},
                         {"sqServico", 9},
                         {"aaRef", 2024},
                         {"mmRef", 1}}));
    inserir(db, "CupomEmitido",
            comChave(k, {{"dtReducaoZ", "2024-01-31"},
                         {"nuContadorZ", 12},
                         {"nuMaquina", 3},
                         {"nuInicial", 100},
                         {"nuFinal", 200},
                         {"vlBaseCalculoISSCupom", 1000},
                         {"pcAliquotaISS", 2},
                         {"aaRef", 2024},
                         {"mmRef", 1},
                         {"flEstimativaCupomFiscal", "N"},
                         {"flServicoEducacao", "N"}}));
    inserir(db, "MovimentoEconomico",
            comChave(k, {{"flEscolaConveniada", "N"},
                         {"vlMesAtual", 2000},
                         {"vlDesconto", 0},
                         {"vlReceitaTributavel", 2000},
                         {"pcAliquotaISS", 5},
                         {"aaRef", 2024},
                         {"mmRef", 1},
                         {"vlReceitaSujeitoRetencao", 0},
                         {"sqMovimentoEconomico", 1},
                         {"cdAtividade", 4120400},
                         {"flEstimativaMovEconomico", "N"}}));
    // dsOutroMotivo holds a CR LF; the comparison reads a line break as a blank, so the text
    // compares as one line on both sides.
    inserir(db, "Compensacao",
            comChave(k, {{"aaRefCompensacao", 2023},
                         {"mmRefCompensacao", 12},
                         {"cdMotivoCompensacao", 8},
                         {"vlACompensar", 100},
                         {"vlCompensado", 50.5},
                         {"aaRef", 2024},
                         {"mmRef", 1},
                         {"dsOutroMotivo", "Linha1\r\nLinha2"}}));
    // 147.84 is an amount field, compared in whole centavos after rounding.
    inserir(db, "ProfissionaisHabilitados",
            comChave(k, {{"aaRef", 2024}, {"mmRef", 1}, {"nuProfissionaisHabilitados", 3}, {"vlISS", 147.84}}));
    // Matches the invoices' base, branch and check digit 81.
    inserirPrestador(db, QStringLiteral("Sub Ltda"), 33444555, 1, 81);
    // A number typed short ("334445550001") shares base and branch with a CNPJ.
    inserirPrestador(db, QStringLiteral("Sub Filial Outra"), 33444555, 1, 1, 123, 1, 9, QStringLiteral("OUT"));
    // Names a base and branch that no invoice carries, so the exporting side of section 15 leaves
    // this provider out.
    inserirPrestador(db, QStringLiteral("Sem nota"), 55666777, 1, 11);
}

}  // namespace kvo::test
