// The values of a taxpayer export line that no store path can give together:
// check digits where every path checks them (a declared service's client
// among them), rates above what the windows and the document import take.
// A table of lines, each the genuine line of the hand-built file with one
// change.

#include "transfer/ArquivoContribuinteTeste.h"
#include "transfer/ConferenciaValoresContribuinte.h"

#include "core/rules/Documentos.h"

#include "ProblemaEsperado.h"

#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

// One table row: a taxpayer export line, the section it belongs to, and the exact problem the
// check must report for it, or none.
struct Caso {
    // Label that SCOPED_TRACE attaches to any failure, so a failing row can be told apart from the
    // others in the table.
    const char* nome;
    // Any other value is a section number, passed on as it stands; the expected messages show 5 as
    // "seção H05" and 15 as "seção H15".
    int secao;  // 0: the identification line
    // The whole fixed-width line after its one change, built by overwriting characters of a
    // genuine line from the hand-built file.
    QString linha;
    // Otherwise the full message expected, field names and formatted value included, which
    // esperarProblema compares with what conferir returns.
    const char* problema;  // nullptr: the line passes
};

// Sends the identification line to the check that takes no section and every other line to the
// record check with its section. The section shows in the message, as in "seção H08".
std::optional<QString> conferir(const Caso& c) {
    return c.secao == 0 ? ProblemaValoresIdentificacao(c.linha) : ProblemaValoresRegistro(c.linha, c.secao);
}

// Overwrites texto.size() characters from the 1-based posicao, so the line keeps its length and
// every later field keeps its column. For example, trocar(linha, 26, "59") replaces characters 26
// and 27, which are indices 25 and 26.
QString trocar(QString linha, int posicao, const QString& texto) { return linha.replace(posicao - 1, texto.size(), texto); }

// An issued invoice of no service of the amount, rate and ISS given as the
// file writes them.
QString notaSemServico(const char* valor, const char* aliquota, const char* iss) {
    // Blanks the nine characters at 132 first, which makes the invoice one of no service. It then
    // writes the amount at 35 and the ISS at 54, both 15 digits with two decimals, and the rate at
    // 50, four digits with two decimals. So "0500" is 5,00 % and "000000000000050" is 0,50. The
    // rows built here expect the ISS to be amount times rate as rounded. At 0,50 and 5 % that is
    // 0,025, and only 0,02 passes: 0,03 and 0,04 are refused with "seria 0,02".
    return trocar(trocar(trocar(trocar(notaEmitida(900), 132, QString(9, QLatin1Char(' '))), 35, QLatin1String(valor)),
                         50, QLatin1String(aliquota)),
                  54, QLatin1String(iss));
}

// Each row is either a genuine line or that line with one field changed, and the table pairs cases
// that must pass with ones that must fail. Examples of such pairs are a rate above 5 % for a local
// and a non-local provider, an ISS equal to and one centavo over the service, and a date on and
// after the month's end.
TEST(ConferenciaValoresContribuinte, RefusesWhatNoStorePathGivesAndKeepsWhatOneDoes) {
    // Default taxpayer whose values fill the identification and H01 lines; its CNPJ and INM are
    // what the check-digit rows alter.
    const Contribuinte c;
    // A registry number the provider registry takes typed short: "1234567"
    // with its digits, split as typed (base 123456, branch 7, check digits 67...).
    const QString curto = QStringLiteral("123456");
    // Check digits of the six-digit base read as a number, so a base with leading zeros would lose
    // them here.
    const int digitosCurto = CalcularDigitoINM(curto.toLongLong());
    // PreencherZeros pads the digits to two places, so a single digit such as 7 becomes "07". The
    // INM row below lays these eight characters into the 11-character INM field in three parts.
    // The first six are the base. The last two become the branch, as a number padded to three
    // places. The same two are written again as the check digits. The row expects this short-typed
    // reading to pass.
    const QString inmCurto = curto + PreencherZeros(digitosCurto, 2);  // 8 digits
    const Caso casos[] = {
        {"the genuine identification", 0, linhaIB(c), nullptr},
        {"a taxpayer's CNPJ of wrong check digits", 0, trocar(linhaIB(c), 26, QStringLiteral("59")),
         "campos nuCNPJCPFBase, nuCNPJCPFFilial e nuCNPJCPFDigito da identificação com \"12.345.678/0001-59\": os "
         "dígitos verificadores do CNPJ não conferem"},
        {"the genuine taxpayer", 1, linhaH01(c), nullptr},
        {"a taxpayer's INM of wrong check digits", 1, trocar(linhaH01(c), 11, QStringLiteral("32")),
         "campos nuINMBase, nuINMFilial e nuINMDigito da seção H01 com \"123.456/001-32\": os dígitos verificadores "
         "do INM não conferem"},
        {"the genuine declaration", 4, declaracao(2024, 1), nullptr},
        {"a declaration without a responsible CPF", 4, trocar(declaracao(2024, 1), 441, QString(11, QLatin1Char(' '))),
         nullptr},
        {"a responsible CPF of wrong check digits", 4, trocar(declaracao(2024, 1), 450, QStringLiteral("53")),
         "campos nuCPFBaseResponsavel e nuCPFDigitoResponsavel da seção H04 com \"111.444.787-53\": os dígitos "
         "verificadores do CPF não conferem"},
        {"a service at 5 %", 5, servico(900), nullptr},
        {"a service's client by a CPF", 5,
         trocar(trocar(trocar(servico(900), 290, QStringLiteral("111444777")), 299, QStringLiteral("0000")), 303,
                QStringLiteral("35")),
         nullptr},
        {"a service without a client", 5, trocar(servico(900), 290, QString(15, QLatin1Char(' '))), nullptr},
        {"a service's client of wrong check digits", 5,
         trocar(trocar(trocar(servico(900), 290, QStringLiteral("000109876")), 299, QStringLiteral("5432")), 303,
                QStringLiteral("98")),
         "campos nuCNPJCPFBaseCliente, nuCNPJCPFFilialCliente e nuCNPJCPFDigitoCliente da seção H05 com "
         "\"00.109.876/5432-98\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a service's client CPF of wrong check digits", 5,
         trocar(trocar(trocar(servico(900), 290, QStringLiteral("111444777")), 299, QStringLiteral("0000")), 303,
                QStringLiteral("53")),
         "campos nuCNPJCPFBaseCliente, nuCNPJCPFFilialCliente e nuCNPJCPFDigitoCliente da seção H05 com "
         "\"111.444.777-53\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a service's client of nine digits before a branch", 5,
         trocar(trocar(servico(900), 290, QStringLiteral("198765432")), 299, QStringLiteral("0002")),
         "campos nuCNPJCPFBaseCliente, nuCNPJCPFFilialCliente e nuCNPJCPFDigitoCliente da seção H05 com "
         "\"198.765.432/0002-79\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a works service at 34,56 %", 5, trocar(servico(900), 445, QStringLiteral("3456")),
         "campo pcAliquotaISS da seção H05 com \"3456\": a alíquota passa de 5,00 %"},
        {"a works service of another municipality at 34,56 %", 5,
         trocar(trocar(servico(900), 445, QStringLiteral("3456")), 322, QStringLiteral("CO")), nullptr},
        {"a service that ends on its first day", 5, trocar(servico(900), 435, QStringLiteral("01/01/2024")), nullptr},
        {"a service that ends before it starts", 5, trocar(servico(900), 435, QStringLiteral("31/12/2023")),
         "campos dtInicio e dtFinal da seção H05 com \"01/01/2024 e 31/12/2023\": o serviço termina antes de "
         "começar"},
        {"the genuine accountant", 3, contador(), nullptr},
        {"an accountant's CPF of wrong check digits", 3, trocar(contador(), 407, QStringLiteral("00")),
         "campos nuCNPJCPFBaseContador, nuCNPJCPFFilialContador e nuCNPJCPFDigitoContador da seção H03 com "
         "\"111.444.777-00\": os dígitos verificadores do CPF/CNPJ não conferem"},
        // A CPF has no branch: its digits under one are neither a CPF nor a CNPJ.
        {"an accountant's CPF with a branch", 3, trocar(contador(), 403, QStringLiteral("0001")),
         "campos nuCNPJCPFBaseContador, nuCNPJCPFFilialContador e nuCNPJCPFDigitoContador da seção H03 com "
         "\"111.444.777/0001-35\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"an accountant's number typed short (\"12345\")", 3,
         trocar(trocar(contador(), 394, QStringLiteral("000012345")), 407, QStringLiteral("45")), nullptr},
        {"an accountant's CNPJ under a natural person", 3,
         trocar(trocar(trocar(contador(), 394, QStringLiteral("011222333")), 403, QStringLiteral("0001")), 407,
                QStringLiteral("81")),
         "campos nuCNPJCPFBaseContador, nuCNPJCPFFilialContador e nuCNPJCPFDigitoContador da seção H03 com "
         "\"11.222.333/0001-81\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"an accountant's CNPJ without a person type", 3,
         trocar(trocar(trocar(trocar(contador(), 394, QStringLiteral("011222333")), 403, QStringLiteral("0001")), 407,
                       QStringLiteral("81")),
                14, QStringLiteral(" ")),
         nullptr},
        {"the genuine material invoice", 7, notaMaterial(900), nullptr},
        {"a material invoice of 1997", 7, trocar(notaMaterial(900), 11, QStringLiteral("31/12/1997")),
         "campo dtEmissaoNFiscalMaterial da seção H07 com \"31/12/1997\": a data deve ser a partir de 01/01/1998"},
        {"a material invoice of 1998", 7, trocar(notaMaterial(900), 11, QStringLiteral("01/01/1998")), nullptr},
        {"a supplier's CNPJ of wrong check digits", 7, trocar(notaMaterial(900), 169, QStringLiteral("18")),
         "campos nuCNPJBaseFornecedor, nuCNPJFilialFornecedor e nuCNPJDigitoFornecedor da seção H07 com "
         "\"33.444.555/0001-18\": os dígitos verificadores do CNPJ não conferem"},
        {"the genuine subcontracted invoice", 8, notaSubEmpreitada(900), nullptr},
        {"a subcontractor's base and branch swapped", 8,
         trocar(trocar(notaSubEmpreitada(900), 180, QStringLiteral("000000001")), 189, QStringLiteral("1122")),
         "campos nuCNPJCPFBaseSubEmp, nuCNPJCPFFilialSubEmp e nuCNPJCPFDigitoSubEmp da seção H08 com "
         "\"00.000.001/1122-81\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a subcontracted invoice emitted at the end of its month", 8,
         trocar(notaSubEmpreitada(900), 17, QStringLiteral("31/01/2024")), nullptr},
        {"a subcontracted invoice emitted after its month", 8,
         trocar(notaSubEmpreitada(900), 17, QStringLiteral("01/02/2024")),
         "campo dtEmissaoNFSubEmp da seção H08 com \"01/02/2024\": a data deve ser até o fim do mês da declaração "
         "(31/01/2024)"},
        {"a subcontractor's full CNPJ of wrong check digits", 8, trocar(notaSubEmpreitada(900), 193, QStringLiteral("18")),
         "campos nuCNPJCPFBaseSubEmp, nuCNPJCPFFilialSubEmp e nuCNPJCPFDigitoSubEmp da seção H08 com "
         "\"11.222.333/0001-18\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a subcontracted invoice of a provider elsewhere at 5,01 %", 8,
         trocar(notaSubEmpreitada(900), 199, QStringLiteral("0501")), nullptr},
        {"a subcontracted invoice of a local provider at 5,01 %", 8,
         trocar(trocar(notaSubEmpreitada(900), 199, QStringLiteral("0501")), 195, QStringLiteral("ORV")),
         "campo pcAliquotaISS da seção H08 com \"0501\": a alíquota passa de 5,00 %"},
        {"a retained ISS above the subcontracted service", 8,
         trocar(trocar(notaSubEmpreitada(900), 64, QStringLiteral("S")), 65, QStringLiteral("000000000030001")),
         "campos vlServicoSubEmp e vlISSRetidoSubEmp da seção H08 com \"000000000030000 e 000000000030001\": o ISS "
         "passa do valor do serviço"},
        {"an ISS above the service not retained", 8, trocar(notaSubEmpreitada(900), 65, QStringLiteral("000000000030001")),
         nullptr},
        {"the genuine received invoice", 9, notaRecebida(), nullptr},
        {"a provider's CPF in the received invoice", 9,
         trocar(trocar(trocar(notaRecebida(), 75, QStringLiteral("111444777")), 84, QStringLiteral("0000")), 88,
                QStringLiteral("35")),
         nullptr},
        {"a provider's CPF of wrong check digits", 9,
         trocar(trocar(trocar(notaRecebida(), 75, QStringLiteral("111444777")), 84, QStringLiteral("0000")), 88,
                QStringLiteral("53")),
         "campos nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador e nuCNPJCPFDigitoPrestador da seção H09 com "
         "\"111.444.777-53\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a received invoice of a provider elsewhere at 34,56 %", 9, trocar(notaRecebida(), 56, QStringLiteral("3456")),
         nullptr},
        {"a received invoice of a local provider at 34,56 %", 9,
         trocar(trocar(notaRecebida(), 56, QStringLiteral("3456")), 90, QStringLiteral("ORV")),
         "campo pcAliquotaISS da seção H09 com \"3456\": a alíquota passa de 5,00 %"},
        {"a retained ISS of the whole received service", 9, trocar(notaRecebida(), 60, QStringLiteral("000000000045678")),
         nullptr},
        {"a retained ISS above the received service", 9, trocar(notaRecebida(), 60, QStringLiteral("000000000045679")),
         "campos vlServicoNFiscalRec e vlISSRetidoNFiscalRec da seção H09 com \"000000000045678 e "
         "000000000045679\": o ISS passa do valor do serviço"},
        {"a received invoice paid before its emission", 9, trocar(notaRecebida(), 93, QStringLiteral("11/01/2024")),
         "campos dtEmissaoNFiscalRec e dtPagamentoNFiscalRec da seção H09 com \"12/01/2024 e 11/01/2024\": a data de "
         "pagamento é anterior à de emissão"},
        {"the genuine issued invoice", 10, notaEmitida(900), nullptr},
        {"an issued invoice of another month", 10, trocar(notaEmitida(900), 2, QStringLiteral("15/01/9999")),
         "campo dtEmissaoNFiscalEmit da seção H10 com \"15/01/9999\": a data deve ser do mês da declaração "
         "(02/2024)"},
        {"an issued invoice of activity 0", 10, trocar(notaEmitida(900), 69, QStringLiteral("0000000")),
         "campo cdAtividade da seção H10 com \"0000000\": uma nota fiscal que não foi cancelada nem extraviada tem "
         "atividade"},
        {"a cancelled invoice of activity 0", 10,
         trocar(trocar(notaEmitida(900), 69, QStringLiteral("0000000")), 34, QStringLiteral("C")), nullptr},
        {"an issued invoice numbered 0", 10, trocar(notaEmitida(900), 22, QStringLiteral("0000000000")),
         "campo nuNotaFiscalEmit da seção H10 com \"0000000000\": só um recibo pode ter o número 0"},
        {"a receipt numbered 0", 10,
         trocar(trocar(notaEmitida(900), 22, QStringLiteral("0000000000")), 32, QStringLiteral("06")), nullptr},
        {"an issued invoice's buyer with base and branch swapped", 10,
         trocar(trocar(notaEmitida(900), 76, QStringLiteral("000000002")), 85, QStringLiteral("8765")),
         "campos nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador e nuCNPJCPFDigitoTomador da seção H10 com "
         "\"00.000.002/8765-79\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"an issued invoice without a buyer", 10, trocar(notaEmitida(900), 76, QString(15, QLatin1Char(' '))), nullptr},
        {"an issued invoice's buyer a CNPJ of branch 0000", 10,
         trocar(trocar(trocar(notaEmitida(900), 76, QStringLiteral("011222333")), 85, QStringLiteral("0000")), 89,
                QStringLiteral("09")),
         "campos nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador e nuCNPJCPFDigitoTomador da seção H10 com "
         "\"011.222.333-09\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"an issued invoice of no service of 0,50 at 5 % whose ISS is 0,02", 10,
         notaSemServico("000000000000050", "0500", "000000000000002"),
         nullptr},
        {"an issued invoice of no service of 0,50 at 5 % whose ISS is 0,04", 10,
         notaSemServico("000000000000050", "0500", "000000000000004"),
         "campos vlServicoNFiscalEmit, pcAliquotaISS e vlISSNFiscalEmit da seção H10 com \"000000000000050, 0500 e "
         "000000000000004\": o ISS não é o valor vezes a alíquota (seria 0,02)"},
        {"an issued invoice of no service whose ISS is amount x rate", 10,
         notaSemServico("000000000100000", "0500", "000000000005000"), nullptr},
        {"an issued invoice of no service with amount and rate swapped", 10,
         notaSemServico("050000000000010", "0037", "000000000005000"),
         "campos vlServicoNFiscalEmit, pcAliquotaISS e vlISSNFiscalEmit da seção H10 com \"050000000000010, 0037 e "
         "000000000005000\": o ISS não é o valor vezes a alíquota (seria 1.850.000.000,00)"},
        {"an issued invoice of no service whose ISS is one centavo off", 10,
         notaSemServico("000000000100000", "0500", "000000000005001"),
         "campos vlServicoNFiscalEmit, pcAliquotaISS e vlISSNFiscalEmit da seção H10 com \"000000000100000, 0500 e "
         "000000000005001\": o ISS não é o valor vezes a alíquota (seria 50,00)"},
        {"an issued invoice of no service of 0,50 at 5 % whose ISS is 0,03, its half away", 10,
         notaSemServico("000000000000050", "0500", "000000000000003"),
         "campos vlServicoNFiscalEmit, pcAliquotaISS e vlISSNFiscalEmit da seção H10 com \"000000000000050, 0500 e "
         "000000000000003\": o ISS não é o valor vezes a alíquota (seria 0,02)"},
        {"an issued invoice of no service of 100,10 at 3 % whose ISS is the grid's 3,003 as written", 10,
         notaSemServico("000000000010010", "0300", "000000000000300"),
         nullptr},
        // 15.658.005.478,72501: the import's ,73; the grid's double, of 15
        // digits, ,7250, written ,72.
        {"an issued invoice of no service of 666.298.105.477,66 at 2,35 % whose ISS is the grid's as written", 10,
         notaSemServico("066629810547766", "0235", "001565800547872"),
         nullptr},
        {"an issued invoice of no service whose ISS is two centavos off", 10,
         notaSemServico("000000000100000", "0500", "000000000005002"),
         "campos vlServicoNFiscalEmit, pcAliquotaISS e vlISSNFiscalEmit da seção H10 com \"000000000100000, 0500 e "
         "000000000005002\": o ISS não é o valor vezes a alíquota (seria 50,00)"},
        {"an issued invoice of no service at rate 0 keeps its ISS", 10,
         notaSemServico("000000000100000", "0000", "000000000005000"), nullptr},
        {"an issued invoice of a service whose ISS was typed", 10,
         trocar(notaEmitida(900), 54, QStringLiteral("000000000004000")), nullptr},
        {"a coupon of another month", 11, trocar(cupom(900), 2, QStringLiteral("16/03/2024")),
         "campo dtReducaoZ da seção H11 com \"16/03/2024\": a data deve ser do mês da declaração (02/2024)"},
        {"the genuine coupon", 11, cupom(900), nullptr},
        {"an issued invoice's ISS above its amount", 10, trocar(notaEmitida(900), 54, QStringLiteral("000000000100001")),
         "campos vlServicoNFiscalEmit e vlISSNFiscalEmit da seção H10 com \"000000000100000 e 000000000100001\": o "
         "ISS passa do valor do serviço"},
        {"the genuine compensation", 13, compensacao(), nullptr},
        {"a compensation of all there was", 13, trocar(compensacao(), 26, QStringLiteral("000000000010000")), nullptr},
        {"a compensation of more than there was", 13, trocar(compensacao(), 26, QStringLiteral("000000000010001")),
         "campos vlACompensar e vlCompensado da seção H13 com \"000000000010000 e 000000000010001\": o valor "
         "compensado passa do valor a compensar"},
        {"a compensation of a credit after the declaration", 13, trocar(compensacao(), 2, QStringLiteral("202402")),
         "campos aaRefCompensacao, mmRefCompensacao, aaRef e mmRef da seção H13 com \"02/2024 e 01/2024\": o "
         "crédito é posterior à declaração"},
        {"the genuine provider", 15, prestador(), nullptr},
        // (Check digits 18 would read as the short "1122233300018".)
        {"a provider's CNPJ of wrong check digits", 15, trocar(prestador(), 116, QStringLiteral("28")),
         "campos nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador e nuCNPJCPFDigitoPrestador da seção H15 com "
         "\"11.222.333/0001-28\": os dígitos verificadores do CPF/CNPJ não conferem"},
        {"a provider's number typed short (\"112223330\")", 15,
         trocar(trocar(prestador(), 112, QStringLiteral("0000")), 116, QStringLiteral("30")), nullptr},
        {"a provider without INM", 15, trocar(prestador(), 118, QStringLiteral("00000000000")), nullptr},
        {"a provider's INM typed short", 15,
         trocar(prestador(), 118,
                QStringLiteral("%1%2%3")
                    .arg(inmCurto.left(6))
                    .arg(inmCurto.mid(6).toInt(), 3, 10, QLatin1Char('0'))
                    .arg(inmCurto.right(2))),
         nullptr},
        {"a provider's INM of wrong check digits", 15, trocar(prestador(), 127, QStringLiteral("32")),
         "campos nuINMBasePrestador, nuINMFilialPrestador e nuINMDigitoPrestador da seção H15 com \"654.321/002-32\": "
         "os dígitos verificadores do INM não conferem"},
    };
    // Runs every row through the same check, so adding a case means adding a row, with no other
    // change.
    for (const Caso& caso : casos) {
        // Names the row in the report of any assertion that fails inside this iteration.
        SCOPED_TRACE(caso.nome);
        // A nullptr problema means the line must pass; otherwise the text must match exactly.
        esperarProblema(conferir(caso), caso.problema);
    }
}

// The grids and the fiscal-document import take a CPF of 11 digits or a
// CNPJ of 14 of a branch other than 0000 with their check digits, or no
// number: a number whose check digits fail is refused whatever its length.
TEST(ConferenciaValoresContribuinte, AGridsNumberIsAValidCPFOrCNPJOrNone) {
    // One stored grid number, split as the grid holds it, with whether DocumentoGradeArmazenavel
    // must accept it.
    struct Numero {
        // Nine digits for a CPF's base (111444777), or the CNPJ's eight (11222333), kept as a
        // number, so leading zeros are not kept. The rows include a negative value, which must be
        // refused.
        qint64 base;
        // Branch; 0 for a CPF. A CNPJ row with branch 0 is expected to be refused, because it is
        // read back as a CPF.
        int filial;
        // The two check digits as an integer, for example 35 for the CPF 111.444.777-35.
        int digito;
        // Expected result: true only for a number with no digits at all, a CPF whose check digits
        // hold, or a CNPJ of a branch other than 0 whose check digits hold.
        bool armazenavel;
        // Label used by SCOPED_TRACE for this row.
        const char* nome;
    };
    // The branch-0 row computes the real CNPJ check digits of "112223330000". That CNPJ is right
    // in everything but its branch, so the refusal must come from the branch being read as a CPF
    // whose digits then fail. The remaining refusals each break one thing: a digit count, the
    // order of base and branch, the check digits, or the sign.
    const Numero numeros[] = {
        {0, 0, 0, true, "no number"},
        {111444777, 0, 35, true, "a CPF"},
        {11222333, 1, 81, true, "a CNPJ"},
        {11222333, 0, CalcularDigitoCNPJ(QStringLiteral("112223330000")).toInt(), false,
         "a CNPJ of branch 0, read back as a CPF whose check digits fail"},
        {9999999, 9999, 99, false, "13 digits typed"},
        {101122, 2333, 81, false, "a CNPJ's base and branch swapped"},
        {911222333, 1, 81, false, "a base of nine digits before a branch"},
        {11222333, 1, 18, false, "a CNPJ of wrong check digits"},
        {111444777, 0, 53, false, "a CPF of wrong check digits"},
        {-11222333, 1, 81, false, "a negative base"},
    };
    // Each number is checked independently of the others, and the order of the rows has no effect.
    for (const Numero& n : numeros) {
        // Attaches the row's label to a mismatch so the failing number is named.
        SCOPED_TRACE(n.nome);
        // EXPECT_EQ keeps the loop going after a mismatch, so one run reports every row that
        // disagrees.
        EXPECT_EQ(DocumentoGradeArmazenavel(n.base, n.filial, n.digito), n.armazenavel);
    }
}

}  // namespace
