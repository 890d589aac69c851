/*
 * Table-driven tests of the deduction row rules. Each case starts from a passing material row or a
 * passing retained service row, applies one change to the row's cells or to the context, and runs
 * RegrasLinhaDeducao for its tab. It then expects either no failure and no question, or the first
 * broken rule's message given as a warning. Separate tests drive ValidarLinhaDeducao, which
 * reports through scripted message boxes, to check the série lookup, the copy of the emission date
 * into a fixed retention date, and the provider registry questions. Every test builds fresh copies
 * of the context from contexto() and of the base rows.
 */
#include "deductions/RegrasDeducao.h"

#include "deductions/CelulasDeducaoTeste.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace kvo {
namespace {

using test::ScriptedMessages;

// The declarant is 11.222.333/0001-81; the reference month 05/2009.
ContextoDeducao contexto() {
    // The reference month is 05/2009, so 31/05/2009 is the last accepted date and 01/06/2009 is
    // refused in cases M5 and R4. The CNPJ parts 11222333, 1 and 81 are the declarant's, which
    // M17, S13 and P9 type back to trigger the rule that the other party must differ from the
    // declarant.
    ContextoDeducao k;
    k.mmRef = 5;
    k.aaRef = 2009;
    k.aaRefDeclaracao = 2009;
    k.cnpjBase = 11222333;
    k.cnpjFilial = 1;
    k.cnpjDigito = 81;
    // With a free retention date, the retention may fall on another day of the month than the
    // emission. Case R8 and the fixed-date test switch this off.
    k.dataRetencaoLivre = true;
    // Only 2, 3 and 5 are on the rate list, so the 4,00 of case S3 is refused as off the list
    // while 2,00 and 5,00 can pass.
    k.consultas.existeAliquota = [](double x) { return x == 2 || x == 3 || x == 5; };
    // No série rules by default. The série check therefore breaks nothing unless a test replaces
    // this lookup, as SerieDoPrestadorLocalMostraAsCaixasDaSerie does.
    k.consultas.regrasSerie = [](const QString&, const QString&, const QString&, int) { return QStringList(); };
    // Both registry lookups answer yes, so neither registry question is reached through a "not
    // registered" answer unless a test replaces them.
    k.existePrestador = [](const QString&, const QString&) { return true; };
    k.existePrestadorMunicipio = [](const QString&, const QString&, const QString&) { return true; };
    return k;
}

// A material row that every material rule accepts. It is emitted on 10/05/2009, has a supplier
// CNPJ that is valid and not the declarant's, and has operation "A". Each material case breaks
// exactly one of these.
CelulasDeducao material() {
    CelulasDeducao c;
    c.dtEmissao = "10/05/2009";
    c.cdSerie = "1";
    c.nuNotaFiscal = "123";
    c.vlServico = "100,00";
    c.nuCNPJCPF = "11.444.777/0001-61";
    c.stOperacao = "A";
    return c;
}

// A retained subcontract (or production) row of a local provider that
// passes every rule.
CelulasDeducao servico() { return test::celulasServicoRetido(); }

// One table case: the tab whose rules run, a change made to fresh base cells and context, and the
// expected message of the first broken rule.
struct Caso {
    const char* nome;
    AbaDeducao aba;
    std::function<void(CelulasDeducao&, ContextoDeducao&)> mudar;
    QString mensagem;  // empty: the row passes
};

using Mat = AbaDeducao;

// Shared by every case whose retained rate does not fit the files' four digits with two decimals:
// 100 and 150 are too large, and 12,345 and 2,345 have three decimals.
const QString kForaDosArquivos =
    QStringLiteral("Alíquota inválida. A alíquota deve estar entre 0,00% e 99,99%, com até duas casas decimais.");

// The retained rate of a provider of another municipality.
std::function<void(CelulasDeducao&, ContextoDeducao&)> deFora(const char* aliquota) {
    // Captures only the pointer. Every caller passes a string literal, which outlives the lambda.
    // Setting the municipality to "OUT" leaves the files' format as the rate check: 99,99 passes
    // although it is not on the list.
    return [aliquota](CelulasDeducao& c, ContextoDeducao&) {
        c.flMunicipioPrestador = "OUT";
        c.pcAliquotaISS = aliquota;
    };
}

// The retained rate of a local provider of the Simples Nacional.
std::function<void(CelulasDeducao&, ContextoDeducao&)> simplesLocal(const char* aliquota) {
    // Keeps the base row's local municipality and marks the provider a Simples opter, so the 2,00
    // to 5,00 range applies. 4,99 passes, while 2,345 lies inside the range but is refused by the
    // two-decimal rule of the files.
    return [aliquota](CelulasDeducao& c, ContextoDeducao&) {
        c.FLPrestadorSimplesNacional = "S";
        c.pcAliquotaISS = aliquota;
    };
}

// Cases are grouped by tab. A refusal is often paired with its boundary that passes, e.g.
// 31/12/1997 is refused and 01/01/1998 passes, or retention on 09/05/2009 is refused and
// 10/05/2009, the emission day, passes.
const Caso kCasos[] = {
    // Material.
    {"M1 sem emissao", Mat::Material, [](auto& c, auto&) { c.dtEmissao = " "; }, "Campo Emissão é de preenchimento obrigatório."},
    {"M2 data inexistente", Mat::Material, [](auto& c, auto&) { c.dtEmissao = "31/02/2009"; }, "Data de Emissão inválida."},
    {"M3 formato curto", Mat::Material, [](auto& c, auto&) { c.dtEmissao = "1/5/2009"; },
     "Data de Emissão deve ter o formato 'DD/MM/YYYY'."},
    {"M4 ano 1997", Mat::Material, [](auto& c, auto&) { c.dtEmissao = "31/12/1997"; },
     "O ano da Data de Emissão deve ser a partir de 1998."},
    {"M4 ano 1998 passa", Mat::Material, [](auto& c, auto&) { c.dtEmissao = "01/01/1998"; }, ""},
    {"M5 depois do ultimo dia", Mat::Material, [](auto& c, auto&) { c.dtEmissao = "01/06/2009"; },
     "Data de Emissão deve ser menor que 31/05/2009."},
    {"M5 o ultimo dia passa", Mat::Material, [](auto& c, auto&) { c.dtEmissao = "31/05/2009"; }, ""},
    {"M6 sem serie", Mat::Material, [](auto& c, auto&) { c.cdSerie = QVariant(); }, "Campo Série é de Preenchimento Obrigatório."},
    {"numero fracionado", Mat::Material, [](auto& c, auto&) { c.nuNotaFiscal = "1,5"; }, "Campo Número inválido."},
    {"M9 valor negativo", Mat::Material, [](auto& c, auto&) { c.vlServico = "-1"; }, "Valor do Serviço inválido."},
    {"M9 valor zero passa", Mat::Material, [](auto& c, auto&) { c.vlServico = "0"; }, ""},
    {"M10 aplicado visivel vazio", Mat::Material, [](auto&, auto& k) { k.aplicadoVisivel = true; },
     "Campo Valor do Material Aplicado é de Preenchimento Obrigatório."},
    {"M12 aplicado igual passa", Mat::Material,
     [](auto& c, auto& k) { k.aplicadoVisivel = true; c.vlAplicado = "100"; }, ""},
    {"M12 aplicado maior", Mat::Material,
     [](auto& c, auto& k) { k.aplicadoVisivel = true; c.vlAplicado = "100,01"; },
     "Valor do Material Aplicado deve ser menor que o valor do Material."},
    {"M12 aplicado oculto nao conta", Mat::Material, [](auto& c, auto&) { c.vlAplicado = "999"; }, ""},
    {"M14 CPF no material", Mat::Material, [](auto& c, auto&) { c.nuCNPJCPF = "000.000.001-91"; },
     "CNPJ deve ter 14 caracteres."},
    {"M15 digito errado", Mat::Material, [](auto& c, auto&) { c.nuCNPJCPF = "11.444.777/0001-62"; },
     "CNPJ do Fornecedor incorreto."},
    {"M16 sem operacao", Mat::Material, [](auto& c, auto&) { c.stOperacao = QVariant(); },
     "Campo Situação da Operação é de preenchimento obrigatório."},
    {"M17 aquisicao do declarante", Mat::Material, [](auto& c, auto&) { c.nuCNPJCPF = "11.222.333/0001-81"; },
     "CNPJ do tomador deve ser diferente do CNPJ do declarante."},
    {"M17 transferencia do declarante passa", Mat::Material,
     [](auto& c, auto&) { c.nuCNPJCPF = "11222333000181"; c.stOperacao = "T"; }, ""},
    {"M18 transferencia de outro", Mat::Material, [](auto& c, auto&) { c.stOperacao = "T"; },
     "Para Tipo de Operação igual a Transferência o CNPJ do tomador deve ser igual ao CNPJ do declarante."},

    // Subcontract.
    {"base subempreitada passa", Mat::SubEmpreitada, [](auto&, auto&) {}, ""},
    {"H6 sem especie", Mat::SubEmpreitada, [](auto& c, auto&) { c.cdTipoDocumento = ""; },
     "Campo Tipo do Documento é de Preenchimento Obrigatório."},
    {"H7 local sem serie", Mat::SubEmpreitada, [](auto& c, auto&) { c.cdSerie = ""; },
     "Campo Série é de Preenchimento Obrigatório."},
    // The local provider's rules wait for the municipality, the row's last
    // cell: a row stored without it is refused for it alone.
    {"sem municipio nem serie", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.cdSerie = ""; c.flMunicipioPrestador = ""; },
     "Campo Município do Prestador é de Preenchimento Obrigatório."},
    {"sem municipio nem optante", Mat::Producao,
     [](auto& c, auto&) { c.FLPrestadorSimplesNacional = ""; c.flMunicipioPrestador = " "; },
     "Campo Município do Prestador é de Preenchimento Obrigatório."},
    {"recibo 6 de OUT sem serie e numero 0 passa", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.cdTipoDocumento = "6"; c.flMunicipioPrestador = "OUT"; c.cdSerie = ""; c.nuNotaFiscal = "0"; }, ""},
    {"H10 nota 1 de OUT com numero 0", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.flMunicipioPrestador = "OUT"; c.cdSerie = ""; c.nuNotaFiscal = "0"; },
     "Campo Número é de Preenchimento Obrigatório."},
    {"H9 sem numero", Mat::SubEmpreitada, [](auto& c, auto&) { c.nuNotaFiscal = ""; },
     "Campo Número é de Preenchimento Obrigatório. No caso de Recibo sem número, preencher com zero."},
    {"H15 aplicado maior", Mat::SubEmpreitada,
     [](auto& c, auto& k) { k.aplicadoVisivel = true; c.vlAplicado = "1.000,01"; },
     "Valor do Serviço Aplicado deve ser menor que o valor do Serviço."},
    {"H16 sem retido", Mat::SubEmpreitada, [](auto& c, auto&) { c.stISSRetido = ""; },
     "Campo ISS Retido? é de Preenchimento Obrigatório."},
    {"R1 sem data de retencao", Mat::SubEmpreitada, [](auto& c, auto&) { c.dtPagamento = ""; },
     "Campo Data de Retenção é de preenchimento obrigatório."},
    {"R4 retencao no mes seguinte", Mat::SubEmpreitada, [](auto& c, auto&) { c.dtPagamento = "01/06/2009"; },
     "Data de Retenção deve ser menor que 31/05/2009."},
    {"R5 retencao antes da emissao", Mat::SubEmpreitada, [](auto& c, auto&) { c.dtPagamento = "09/05/2009"; },
     "Data de Retenção deve ser maior ou igual a Data de Emissão."},
    {"R5 retencao no dia da emissao passa", Mat::SubEmpreitada, [](auto& c, auto&) { c.dtPagamento = "10/05/2009"; },
     ""},
    {"R6 retencao de outro mes", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.dtEmissao = "10/04/2009"; c.dtPagamento = "30/04/2009"; }, "Data de Retenção deve ser do mes 05."},
    {"R8 data fixa, emissao do mes anterior", Mat::SubEmpreitada,
     [](auto& c, auto& k) { k.dataRetencaoLivre = false; c.dtEmissao = "10/04/2009"; }, "Data de Emissão deve ser do mes 05."},
    {"R8 nao retido passa", Mat::SubEmpreitada,
     [](auto& c, auto& k) { k.dataRetencaoLivre = false; c.dtEmissao = "10/04/2009"; c.stISSRetido = "N"; c.pcAliquotaISS = "0"; c.vlISSRetido = "0"; },
     ""},
    {"subempreitada nao retida nao olha a retencao", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.stISSRetido = "N"; c.dtPagamento = "01/05/2009"; c.pcAliquotaISS = "0"; c.vlISSRetido = "0"; }, ""},
    {"S1 Simples vazio", Mat::SubEmpreitada, [](auto& c, auto&) { c.FLPrestadorSimplesNacional = ""; },
     "Campo Prestador Optante do Simples Nacional? é de preenchimento obrigatório."},
    {"S2 Simples 2,00 passa", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.FLPrestadorSimplesNacional = "S"; c.pcAliquotaISS = "2,00"; }, ""},
    {"S2 Simples 5,00 passa", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.FLPrestadorSimplesNacional = "s"; c.pcAliquotaISS = "5,00"; }, ""},
    {"S2 Simples 1,99", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.FLPrestadorSimplesNacional = "S"; c.pcAliquotaISS = "1,99"; },
     "Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS Retido, deverão estar "
     "dentro do intervalo de 2,00% a 5,00%"},
    {"S2 Simples 5,01", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.FLPrestadorSimplesNacional = "S"; c.pcAliquotaISS = "5,01"; },
     "Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS Retido, deverão estar "
     "dentro do intervalo de 2,00% a 5,00%"},
    {"S2 prestador de fora com 1,00 passa", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.flMunicipioPrestador = "OUT"; c.FLPrestadorSimplesNacional = "S"; c.pcAliquotaISS = "1,00"; }, ""},
    {"S3 aliquota fora da lista", Mat::SubEmpreitada, [](auto& c, auto&) { c.pcAliquotaISS = "4,00"; },
     "Alíquota inválida. Selecione um valor da lista de alíquotas."},
    {"S4 sem aliquota retida", Mat::SubEmpreitada, [](auto& c, auto&) { c.pcAliquotaISS = ""; },
     "Campo Aliquota (%) é de Preenchimento Obrigatório."},
    {"S5 aliquota que nao e numero", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.flMunicipioPrestador = "OUT"; c.pcAliquotaISS = "1,,2"; }, "Campo Valor Aliquota inválido."},
    // A retained rate is stored and the files carry it in four digits, two
    // of them decimals.
    {"arquivos de fora 99,99 passa", Mat::SubEmpreitada, deFora("99,99"), ""},
    {"arquivos de fora 100", Mat::SubEmpreitada, deFora("100"), kForaDosArquivos},
    {"arquivos de fora 150", Mat::SubEmpreitada, deFora("150"), kForaDosArquivos},
    {"arquivos de fora 12,345", Mat::SubEmpreitada, deFora("12,345"), kForaDosArquivos},
    {"arquivos Simples local 4,99 passa", Mat::SubEmpreitada, simplesLocal("4,99"), ""},
    {"arquivos Simples local 2,345", Mat::SubEmpreitada, simplesLocal("2,345"), kForaDosArquivos},
    {"arquivos nao retida nao guarda a aliquota", Mat::SubEmpreitada,
     [](auto& c, auto&) { c.flMunicipioPrestador = "OUT"; c.stISSRetido = "N"; c.pcAliquotaISS = "150"; c.vlISSRetido = "0"; },
     ""},
    {"S6 retido zero", Mat::SubEmpreitada, [](auto& c, auto&) { c.vlISSRetido = "0,00"; },
     "Campo Valor ISS Retido é de Preenchimento Obrigatório."},
    {"S7 retido que nao e numero", Mat::SubEmpreitada, [](auto& c, auto&) { c.vlISSRetido = ",,5"; },
     "Campo Valor ISS Retido inválido."},
    {"S8 retido maior que o valor", Mat::SubEmpreitada, [](auto& c, auto&) { c.vlISSRetido = "1.000,01"; },
     "Valor ISS Retido deve ser menor que o Valor do Serviço."},
    {"S11 doze digitos", Mat::SubEmpreitada, [](auto& c, auto&) { c.nuCNPJCPF = "123456789012"; },
     "CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente."},
    {"S12 CPF errado", Mat::SubEmpreitada, [](auto& c, auto&) { c.nuCNPJCPF = "000.000.001-92"; },
     "CNPJ/CPF do Fornecedor incorreto."},
    {"S13 o proprio declarante", Mat::SubEmpreitada, [](auto& c, auto&) { c.nuCNPJCPF = "11.222.333/0001-81"; },
     "CNPJ do tomador deve ser diferente do CNPJ do declarante."},

    // Production.
    {"base producao passa", Mat::Producao, [](auto&, auto&) {}, ""},
    {"R5 producao nao retida com retencao antes da emissao", Mat::Producao,
     [](auto& c, auto&) { c.stISSRetido = "N"; c.dtPagamento = "01/05/2009"; c.pcAliquotaISS = "0"; c.vlISSRetido = "0"; },
     "Data de Retenção deve ser maior ou igual a Data de Emissão."},
    {"P1 sem aliquota", Mat::Producao, [](auto& c, auto&) { c.pcAliquotaISS = "0"; },
     "Campo Aliquota (%) é de Preenchimento Obrigatório."},
    {"aliquota retida que nao e numero", Mat::Producao, [](auto& c, auto&) { c.pcAliquotaISS = "1,,2"; },
     "Campo Valor Aliquota inválido."},
    {"P3 Simples 1,99", Mat::Producao,
     [](auto& c, auto&) { c.FLPrestadorSimplesNacional = "S"; c.pcAliquotaISS = "1,99"; },
     "Alíquota inválida.(%) Alíquota para os optantes do Simples Nacional, nas situações de ISS Retido, deverão estar "
     "dentro do intervalo de 2,00% a 5,00%"},
    {"arquivos producao de fora 99,99 passa", Mat::Producao, deFora("99,99"), ""},
    {"arquivos producao de fora 100", Mat::Producao, deFora("100"), kForaDosArquivos},
    {"arquivos producao de fora 150", Mat::Producao, deFora("150"), kForaDosArquivos},
    {"arquivos producao de fora 12,345", Mat::Producao, deFora("12,345"), kForaDosArquivos},
    {"arquivos producao Simples local 2,345", Mat::Producao, simplesLocal("2,345"), kForaDosArquivos},
    {"P5 retido zero", Mat::Producao, [](auto& c, auto&) { c.vlISSRetido = "0"; },
     "Campo Valor ISS Retido é de Preenchimento Obrigatório."},
    {"P5 nao retido com zero passa", Mat::Producao,
     [](auto& c, auto&) { c.stISSRetido = "N"; c.vlISSRetido = "0"; c.pcAliquotaISS = "0"; c.dtPagamento = ""; }, ""},
    {"P7 sem tipo de servico", Mat::Producao, [](auto& c, auto&) { c.stTipoServico = ""; },
     "Campo Tipo de Serviço é de Preenchimento Obrigatório."},
    {"P9 antes do municipio", Mat::Producao,
     [](auto& c, auto&) { c.nuCNPJCPF = "11.222.333/0001-81"; c.flMunicipioPrestador = ""; },
     "CNPJ do tomador deve ser diferente do CNPJ do declarante."},
    {"P11 doze digitos", Mat::Producao, [](auto& c, auto&) { c.nuCNPJCPF = "123456789012"; },
     "CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente."},
};

// The fixture holds no state; each Caso is one parameter.
class RegrasDeducaoTest : public ::testing::TestWithParam<Caso> {};

TEST_P(RegrasDeducaoTest, PrimeiraRegraQuebradaComSuaMensagem) {
    const Caso& caso = GetParam();
    // Material cases start from material(). Subcontract and production cases share the retained
    // service row.
    CelulasDeducao c = caso.aba == AbaDeducao::Material ? material() : servico();
    ContextoDeducao k = contexto();
    // The change runs after both copies exist so it can alter the cells and the context together,
    // as the cases that make the applied value visible do.
    caso.mudar(c, k);
    // Evaluates the rules without showing any box, returning the first failure, if any, and any
    // pending question.
    const ResultadoRegrasDeducao r = RegrasLinhaDeducao(caso.aba, c, k);
    if (caso.mensagem.isEmpty()) {
        // gtest evaluates the streamed message only when the expectation fails, that is only when
        // r.falha is set. The dereference therefore never runs on an empty result.
        EXPECT_FALSE(r.falha) << r.falha->mensagem.toStdString();
        // A passing row must also leave no question to ask.
        EXPECT_TRUE(r.pergunta.isEmpty());
    } else {
        // ASSERT stops the test here, so the two checks below never dereference an empty failure.
        ASSERT_TRUE(r.falha);
        EXPECT_EQ(r.falha->mensagem, caso.mensagem);
        // Every rule refusal in this table is a warning, not a critical box.
        EXPECT_EQ(r.falha->forma, FormaFalha::Aviso);
    }
}

// Each case becomes one test named after its nome, with each byte that is not a letter or digit
// turned into '_' and the index appended. For example, "M1 sem emissao" at index 0 becomes
// M1_sem_emissao_0. The index keeps the names unique.
INSTANTIATE_TEST_SUITE_P(Casos, RegrasDeducaoTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             std::string n = i.param.nome;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n + "_" + std::to_string(i.index);
                         });

TEST(RegrasDeducaoExtras, SerieDoPrestadorLocalMostraAsCaixasDaSerie) {
    CelulasDeducao c = servico();
    ContextoDeducao k = contexto();
    // The replaced lookup checks it is asked about document type "1" for year 2009, then returns
    // two messages, each shown as its own box.
    k.consultas.regrasSerie = [](const QString& tipo, const QString&, const QString&, int ano) {
        EXPECT_EQ(tipo, "1");
        EXPECT_EQ(ano, 2009);
        return QStringList{"Série inválida.", "Sub-série inválida."};
    };
    ScriptedMessages msgs;
    // The scripted boxes must appear in this order.
    msgs.expect("Série inválida.").expect("Sub-série inválida.");
    EXPECT_FALSE(ValidarLinhaDeducao(AbaDeducao::SubEmpreitada, c, k));
    // The série boxes are critical, unlike the rule warnings of the table.
    EXPECT_EQ(msgs.at(0).icone, Icone::Critico);
    // A provider elsewhere has no série rules.
    c.flMunicipioPrestador = "O";
    EXPECT_TRUE(ValidarLinhaDeducao(AbaDeducao::SubEmpreitada, c, k));
    // Nor has one whose municipality is still to be chosen: the row waits
    // for it and is refused for it, with no série box.
    c.flMunicipioPrestador = "";
    msgs.expect("Campo Município do Prestador é de Preenchimento Obrigatório.");
    EXPECT_FALSE(ValidarLinhaDeducao(AbaDeducao::SubEmpreitada, c, k));
    // Three boxes in all, the two série boxes then the municipality one, so the empty municipality
    // skipped the série lookup.
    EXPECT_EQ(msgs.shown().size(), 3u);
}

// With a fixed retention date, validation writes the emission date into the retention cell both
// when the row passes and when another rule refuses it.
TEST(RegrasDeducaoExtras, DataFixaCopiaAEmissaoNaRetencaoMesmoQuandoOutraRegraFalha) {
    ContextoDeducao k = contexto();
    k.dataRetencaoLivre = false;
    CelulasDeducao c = servico();
    c.dtPagamento = "";
    // The empty retention date does not refuse the production row, because it is filled from the
    // emission first.
    EXPECT_TRUE(ValidarLinhaDeducao(AbaDeducao::Producao, c, k));
    EXPECT_EQ(c.dtPagamento.toString(), "10/05/2009");

    ScriptedMessages msgs;
    // An April emission breaks the month rule under a fixed date, yet the retention cell still
    // becomes 10/04/2009.
    c.dtEmissao = "10/04/2009";
    msgs.expect("Data de Emissão deve ser do mes 05.");
    EXPECT_FALSE(ValidarLinhaDeducao(AbaDeducao::SubEmpreitada, c, k));
    EXPECT_EQ(c.dtPagamento.toString(), "10/04/2009");
    // This refusal is shown with the exclamation icon.
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
}

TEST(RegrasDeducaoExtras, PerguntasDoCadastroDePrestador) {
    ContextoDeducao k = contexto();
    k.verificarPrestador = true;
    QString pessoaPedida, municipioPedido;
    bool cadastrado = false;
    // Records the kind of person looked up and checks that the digits are the CPF's eleven digits
    // without punctuation. `cadastrado` switches the answer partway through the test.
    k.existePrestador = [&](const QString& pessoa, const QString& digitos) {
        pessoaPedida = pessoa;
        EXPECT_EQ(digitos, "00000000191");
        return cadastrado;
    };
    k.existePrestadorMunicipio = [&](const QString&, const QString&, const QString& municipio) {
        municipioPedido = municipio;
        return false;
    };
    CelulasDeducao c = servico();
    // An eleven-digit CPF, so the lookup is made for person kind "F".
    c.nuCNPJCPF = "000.000.001-91";
    const QString primeira = "Prestador não cadastrado no sistema KVO, deseja inserir/alterar o documento?";
    ScriptedMessages msgs;
    // Answering Não refuses the row. The same question answered Sim lets it through.
    msgs.expect(primeira, Resposta::Nao);
    EXPECT_FALSE(ValidarLinhaDeducao(AbaDeducao::SubEmpreitada, c, k));
    EXPECT_EQ(pessoaPedida, "F");
    EXPECT_EQ(msgs.last().botoes, Botoes::SimNao);
    msgs.expect(primeira, Resposta::Sim);
    EXPECT_TRUE(ValidarLinhaDeducao(AbaDeducao::SubEmpreitada, c, k));

    // Registered, but the typed letter is not the registry's municipality code.
    cadastrado = true;
    // The registry now knows the provider, so the municipality lookup runs with the typed letter.
    // It answers false, which raises the second question.
    c.flMunicipioPrestador = "L";
    msgs.expect("Município informado não pertence ao prestador cadastrado no sistema KVO, deseja inserir/alterar o "
                "documento?",
                Resposta::Nao);
    EXPECT_FALSE(ValidarLinhaDeducao(AbaDeducao::SubEmpreitada, c, k));
    EXPECT_EQ(municipioPedido, "L");

    // Production never asks.
    EXPECT_TRUE(ValidarLinhaDeducao(AbaDeducao::Producao, c, k));
}

}  // namespace
}  // namespace kvo
