// The issued-notes, coupon, received-documents and economic-movement
// reports composed on the report's document: statements, rows, totals,
// the movement layouts, and each report read back from its PDF.

#include "core/db/IndicesBanco.h"
#include "core/rules/NumeroInteiro.h"
#include "platform/Money.h"
#include "platform/RenderizadorImpressao.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/FixtureRelatoriosListas.h"
#include "reports/listas/RelatoriosListas.h"
#include "support/PlanosConsultas.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace kvo;
using kvo::test::ContribuinteRelatorio;
using kvo::test::linhasTabela;
using kvo::test::naLinhaDe;

namespace {

// Column widths of each report's table, left to right. linhasTabela uses them to split printed
// texts into cells. The eleven widths here, eight for coupons and eleven for received documents,
// match the lengths of the rows expected below.
const QList<double> kColunasNotas = {1000, 1500, 550, 550, 1050, 1200, 1100, 800, 940, 920, 1680};
const QList<double> kColunasCupons = {1310, 1300, 1320, 1310, 1260, 2040, 1410, 1390};
const QList<double> kColunasRecebidos = {1000, 1000, 1550, 550, 550, 1050, 1400, 800, 800, 1010, 1630};

// Each test starts from DbTest's database with one taxpayer registered and a declaration of
// service type "SG". The helpers insert that taxpayer's rows, dated inside the April 2012
// competence that every report call passes as 4, 2012.
class RelatoriosListasTest : public kvo::test::DbTest {
protected:
    // DbTest::SetUp runs first so that db() exists when the contributor is emplaced on it.
    // Registration comes before the declaration, which hangs from it.
    void SetUp() override {
        DbTest::SetUp();
        ctb.emplace(ContribuinteRelatorio{db()});
        ctb->cadastrar();
        ctb->declaracao(QStringLiteral("SG"));
    }
    // Builds the report filter from the fixture's month and year constants and the contributor's
    // identity fields, in the order FiltroRelatorio's aggregate takes them.
    FiltroRelatorio filtro() const {
        return {ContribuinteRelatorio::kMes,      ContribuinteRelatorio::kAno,        ctb->inm, ctb->inmFilial,
                ctb->inmDigito, ctb->base, ctb->filial, ctb->digito};
    }
    // An issued note of the month; `extra` overrides or adds columns.
    void nota(int numero, const char* situacao, double valor, QVariantMap extra = {}) {
        // Default columns of an issued note: dated 2012-04-10 at a 5% rate, with the ISS stored as
        // valor * 0.05. For example, 1000 stores 50, which the first row prints as "50,00".
        QVariantMap c{{"dtEmissaoNFiscalEmit", "2012-04-10"}, {"cdTipoDocumento", 1},
                      {"nuNotaFiscalEmit", numero},           {"cdSerieNFiscalEmit", "A"},
                      {"vlServicoNFiscalEmit", valor},        {"pcAliquotaISS", 5.0},
                      {"vlISSNFiscalEmit", valor * 0.05},     {"cdAtividade", 4520001},
                      {"nuCNPJCPFBaseTomador", 44555666},     {"nuCNPJCPFFilialTomador", 1},
                      {"nuCNPJCPFDigitoTomador", 10}};
        // A null situation pointer stores a null column, not an empty text, so the note has no
        // situation at all; test EachSituation relies on this for its eleventh note.
        c.insert("stSituacaoNotaFiscal", situacao ? QVariant(QString::fromLatin1(situacao)) : QVariant());
        // The extra entries are inserted after the defaults, so they replace columns of the same
        // name; passing QVariant() stores a null, as note 3 of the first test does.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) c.insert(it.key(), it.value());
        ctb->inserir("NotaFiscalEmitida", c);
    }
    // One Z reduction of the month on machine 7, covering 100 to 200. Base, rate and estimate flag
    // are variants so that a test can store a null flag.
    void cupom(int contador, QVariant base, QVariant aliquota, QVariant estimativa) {
        ctb->inserir("CupomEmitido", {{"dtReducaoZ", "2012-04-05"}, {"nuContadorZ", contador}, {"nuMaquina", 7},
                                     {"nuInicial", 100}, {"nuFinal", 200}, {"vlBaseCalculoISSCupom", base},
                                     {"pcAliquotaISS", aliquota}, {"flEstimativaCupomFiscal", estimativa}});
    }
    // A received document issued on 2012-04-02 and paid on 2012-04-20 at a 2% rate. The
    // withholding flag and the withheld ISS are variants so that nulls can be stored; the ISS is
    // given, not derived from the value.
    void recebido(int numero, int tipo, QVariant retido, double valor, QVariant iss, QVariantMap extra = {}) {
        QVariantMap c{{"dtEmissaoNFiscalRec", "2012-04-02"}, {"dtPagamentoNFiscalRec", "2012-04-20"},
                      {"cdTipoDocumento", tipo},             {"nuNotaFiscalRec", numero},
                      {"vlServicoNFiscalRec", valor},        {"flISSRetidoNFiscalRec", retido},
                      {"pcAliquotaISS", 2.0},                {"vlISSRetidoNFiscalRec", iss},
                      {"nuCNPJCPFBasePrestador", 123456789}, {"nuCNPJCPFFilialPrestador", 0},
                      {"nuCNPJCPFDigitoPrestador", 9}};
        // As in nota, the extras override the defaults; for example, a null dtPagamentoNFiscalRec
        // leaves the payment date column blank.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) c.insert(it.key(), it.value());
        ctb->inserir("NotaFiscalRecebida", c);
    }
    // sq becomes sqMovimentoEconomico. The education case inserts 2, 1, 3 to show that the blocks
    // follow this value, not insertion order.
    void movimento(int sq, QVariantMap c) {
        c.insert("sqMovimentoEconomico", sq);
        ctb->inserir("MovimentoEconomico", c);
    }

    // Held in an optional so that it can be built in SetUp from db(), after the base fixture's
    // setup.
    std::optional<ContribuinteRelatorio> ctb;
};

}  // namespace

// Only the cancelled-or-lost flag is ticked: notes C and E are listed and P is left out. The count
// covers the three listed notes, while every money total stays 0,00, because neither situation
// feeds them.
TEST_F(RelatoriosListasTest, CancelledOrLostOnlyListsBothWithTheirColumnsAndCountsNothing) {
    // Note 1 gets a taker with branch 0, expected in the short grouped form "123.456.789-09",
    // while the default taker with branch 1 prints in the longer form with "/0001-".
    nota(1, "C", 1000, {{"nuCNPJCPFBaseTomador", 123456789}, {"nuCNPJCPFFilialTomador", 0},
                        {"nuCNPJCPFDigitoTomador", 9}});
    nota(2, "E", 300);
    // Null activity and null rate: the row is expected to show "0000-0/00" and "0,00" for them,
    // while the ISS column still shows the stored 400 * 0.05 = 20,00.
    nota(3, "C", 400, {{"cdAtividade", QVariant()}, {"pcAliquotaISS", QVariant()}});
    nota(4, "P", 500);  // not ticked

    SituacoesNotaFiscal s;
    s.canceladoExtraviado = true;
    // The primary sort is the note number and there is no secondary field; the query also carries
    // the bound values that select the situations.
    const ConsultaRelatorio c = ConsultaNotaFiscalUtilizada(s, filtro(), "nuNotaFiscalEmit", "");
    // The situation letters are passed in c.valores as bound parameters, so the test expects them
    // there rather than written into the SQL text.
    EXPECT_TRUE(c.valores.contains("C") && c.valores.contains("E"));  // the letters are bound, not written
    ComposicaoRelatorio r;
    // Compose returns true when the query yields rows; month 4 and year 2012 give the
    // "Competência: 04/2012" heading.
    ASSERT_TRUE(ComporRelatorioNotaFiscalUtilizada(r, db(), c, 4, 2012));
    // FnmRelatorio carries the identifier of the report that was composed.
    EXPECT_EQ(r.FnmRelatorio, kRelNotaFiscalUtilizada);
    const DocumentoImpressao& d = r.vpRelatorio();
    ASSERT_EQ(d.numeroPaginas(), 1);
    const PaginaImpressao& p = d.pagina(1);
    EXPECT_TRUE(p.textos().contains("Notas Fiscais Utilizadas"));
    EXPECT_TRUE(p.textos().contains("Contribuinte: ORVALHO SERVIÇOS LTDA"));
    EXPECT_TRUE(p.textos().contains("Competência: 04/2012"));
    EXPECT_TRUE(p.textos().contains("CNPJ: 11.222.333/0001-81"));

    // Rows are read between the header line starting with "Emissão" and the line labelled
    // "Quantidade de Notas:".
    const auto linhas = linhasTabela(p, kColunasNotas, "Emissão", "Quantidade de Notas:");
    ASSERT_EQ(linhas.size(), 3);
    // A full row: issue date, document type text, series, a blank column, number, value, situation
    // text, rate, ISS, formatted activity code and the taker's document.
    EXPECT_EQ(linhas[0], (QStringList{"10/04/2012", "Nota Fiscal de Prestação de Serviços", "A", "", "1",
                                      "1.000,00", "Cancelada", "5,00", "50,00", "4520-0/01", "123.456.789-09"}));
    // A lost note prints blank rate, ISS and activity even though the defaults stored 5%, 15 and
    // 4520001.
    EXPECT_EQ(linhas[1].mid(5), (QStringList{"300,00", "Extraviada", "", "", "", "44.555.666/0001-10"}));
    // No activity: "0000-0/00"; no rate: 0,00.
    EXPECT_EQ(linhas[2].mid(6, 4), (QStringList{"Cancelada", "0,00", "20,00", "0000-0/00"}));

    // The count includes cancelled and lost notes, while the five money totals below leave them
    // out.
    EXPECT_EQ(naLinhaDe(p, "Quantidade de Notas:"), QStringList{"3"});
    for (const char* rotulo : {"Receita de Serviços:", "Base de Cálculo do ISS Próprio:", "ISS Próprio:",
                               "Faturado com ISS Retido por terceiros:", "ISS Retido por terceiros:"})
        EXPECT_EQ(naLinhaDe(p, rotulo), QStringList{"0,00"}) << rotulo;
}

// Ten situation letters, each with its printed text and with which of the rate, ISS and activity
// columns it shows. The totals each letter feeds are then checked.
TEST_F(RelatoriosListasTest, EachSituationShowsItsTextColumnsAndFeedsItsTotals) {
    // The three flags tell whether that situation prints its rate, its ISS and its activity; when
    // a flag is false, the column is expected blank.
    struct Caso {
        const char* letra;
        QString texto;
        bool aliquota, iss, atividade;
    };
    const Caso casos[] = {
        {"P", "ISS Próprio", true, true, true},
        {"R", "ISS Retido", true, true, true},
        {"C", "Cancelada", true, true, true},
        {"E", "Extraviada", false, false, false},
        {"I", "Imune/Isenta", true, false, true},
        {"M", "Inf. Movimento Econômico", true, false, true},
        {"T", "Retido Inf. Movimento Econômico", true, true, true},
        {"F", "Alíquota Fixa", true, false, true},
        {"S", "Estimativa", true, false, true},
        {"L", "Simples Nacional", true, false, true},
    };
    // Note i gets number i and value 100 * i, so P is 100, R is 200, C is 300, E is 400 and so on
    // up to L at 1000.
    int numero = 0;
    for (const Caso& c : casos) {
        ++numero;
        nota(numero, c.letra, 100 * numero);
    }
    // The eleventh note has no situation and value 5000. Receita de Serviços staying at 4.800,00
    // shows that this value is not counted.
    nota(++numero, nullptr, 5000);  // no situation: listed, feeds nothing

    // The primary field below is passed with surrounding spaces; the numbers still come out 1 to
    // 11 in order, so the padded name is accepted.
    ComposicaoRelatorio r;
    // No flag ticked: every situation; sorted by number.
    ASSERT_TRUE(ComporRelatorioNotaFiscalUtilizada(
        r, db(), ConsultaNotaFiscalUtilizada({}, filtro(), " nuNotaFiscalEmit ", ""), 4, 2012));
    const PaginaImpressao& p = r.vpRelatorio().pagina(1);
    const auto linhas = linhasTabela(p, kColunasNotas, "Emissão", "Quantidade de Notas:");
    ASSERT_EQ(linhas.size(), 11);
    for (int i = 0; i < 10; ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.letra);
        // Column 4 is the note number, which equals the loop index plus one because the rows are
        // sorted by number.
        EXPECT_EQ(linhas[i][4], QString::number(i + 1));
        EXPECT_EQ(linhas[i][6], c.texto);
        EXPECT_EQ(linhas[i][7], c.aliquota ? "5,00" : "");
        // The expected ISS reuses formatarValor on value * 0.05; for example, R's 200 gives
        // "10,00".
        EXPECT_EQ(linhas[i][8], c.iss ? formatarValor(100 * (i + 1) * 0.05) : "");
        EXPECT_EQ(linhas[i][9], c.atividade ? "4520-0/01" : "");
    }
    // The note without a situation prints a blank situation, rate, ISS and activity.
    EXPECT_EQ(linhas[10].mid(6, 4), (QStringList{"", "", "", ""}));
    // All eleven notes count, including the one without a situation.
    EXPECT_EQ(naLinhaDe(p, "Quantidade de Notas:"), QStringList{"11"});
    // Revenue: every letter but C and E (100+200+500+...+1000 = 5500 - 300 - 400).
    EXPECT_EQ(naLinhaDe(p, "Receita de Serviços:"), QStringList{"4.800,00"});
    // Own base and own ISS come only from P: 100 and 100 * 0.05 = 5,00.
    EXPECT_EQ(naLinhaDe(p, "Base de Cálculo do ISS Próprio:"), QStringList{"100,00"});
    EXPECT_EQ(naLinhaDe(p, "ISS Próprio:"), QStringList{"5,00"});
    // The third-party withholding totals come only from R: 200 and 10,00. T's 700 is listed but
    // not counted here.
    EXPECT_EQ(naLinhaDe(p, "Faturado com ISS Retido por terceiros:"), QStringList{"200,00"});
    EXPECT_EQ(naLinhaDe(p, "ISS Retido por terceiros:"), QStringList{"10,00"});
}

// The nine flags yield ten letters in a fixed order, since one flag covers both C and E, as the
// first test shows.
TEST_F(RelatoriosListasTest, SituationListOrderAndSortFields) {
    SituacoesNotaFiscal todas{true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(letrasSituacao(todas).join(","), "P,F,S,R,C,E,I,L,M,T");

    // The taker's three columns, in that order.
    nota(1, "P", 10, {{"nuCNPJCPFBaseTomador", 2}, {"nuCNPJCPFFilialTomador", 1}});
    // Notes 2 and 3 share base 1, so the branch decides (3 before 2), and note 1 with base 2 comes
    // last, giving 3,2,1.
    nota(2, "P", 10, {{"nuCNPJCPFBaseTomador", 1}, {"nuCNPJCPFFilialTomador", 2}});
    nota(3, "P", 10, {{"nuCNPJCPFBaseTomador", 1}, {"nuCNPJCPFFilialTomador", 1}});
    // The primary field may be a comma list of columns; here it is the taker's three columns, with
    // the note number as the secondary field.
    const ConsultaRelatorio c = ConsultaNotaFiscalUtilizada(
        todas, filtro(), "nuCNPJCPFBaseTomador,nuCNPJCPFFilialTomador,nuCNPJCPFDigitoTomador", "nuNotaFiscalEmit");
    QStringList ordem;
    // forEachRow runs the statement with its bound values and hands each row to the lambda.
    db().forEachRow(c.sql, c.valores, [&](const RowView& r) { ordem << r.text("nuNotaFiscalEmit"); });
    EXPECT_EQ(ordem.join(","), "3,2,1");

    // A secondary field without a primary one is ignored.
    EXPECT_FALSE(ConsultaCupomFiscalUtilizado(filtro(), "", "nuMaquina").sql.contains("ORDER BY"));
    // With both fields, the clause names them with the table alias CE, primary first.
    EXPECT_TRUE(ConsultaCupomFiscalUtilizado(filtro(), "nuMaquina", "dtReducaoZ")
                    .sql.endsWith("ORDER BY CE.nuMaquina, CE.dtReducaoZ"));
    // Only the report's own column lists reach the statement.
    EXPECT_THROW(ConsultaNotaFiscalUtilizada({}, filtro(), "nuNotaFiscalEmit; DROP TABLE Contribuinte", ""),
                 std::invalid_argument);
    // A column of the issued notes is refused as the received documents' secondary field, and so
    // is a column not in the coupons' own list.
    EXPECT_THROW(ConsultaDocRecebido(true, false, false, filtro(), "dtEmissaoNFiscalRec", "nuNotaFiscalEmit"),
                 std::invalid_argument);
    EXPECT_THROW(ConsultaCupomFiscalUtilizado(filtro(), "dsTipoDocumento", ""), std::invalid_argument);
}

// Numbers stored as integers and as grouped, space-padded text must sort by numeric value, with or
// without a secondary field.
TEST_F(RelatoriosListasTest, ANumberStoredAsItsGroupedTextSortsByItsValue) {
    nota(1, "P", 10);
    nota(2, "P", 10);
    nota(3, "P", 10);
    nota(4, "P", 10);
    // Raw UPDATEs store a ten-digit integer, the text ' 1.000.000 ' and 999999, bypassing the
    // helper's typed values.
    db().execute("UPDATE NotaFiscalEmitida SET nuNotaFiscalEmit = 9999999999 WHERE nuNotaFiscalEmit = 2");
    db().execute("UPDATE NotaFiscalEmitida SET nuNotaFiscalEmit = ' 1.000.000 ' WHERE nuNotaFiscalEmit = 3");
    db().execute("UPDATE NotaFiscalEmitida SET nuNotaFiscalEmit = 999999 WHERE nuNotaFiscalEmit = 4");
    recebido(1, 1, "S", 10, 0.2);
    recebido(2, 1, "S", 10, 0.2);
    db().execute("UPDATE NotaFiscalRecebida SET nuNotaFiscalRec = '2.000.000' WHERE nuNotaFiscalRec = 2");
    recebido(3000000, 1, "S", 10, 0.2);
    for (const char* secundaria : {"", "vlServicoNFiscalEmit"}) {
        SCOPED_TRACE(secundaria);
        const ConsultaRelatorio c = ConsultaNotaFiscalUtilizada({}, filtro(), "nuNotaFiscalEmit", secundaria);
        QStringList ordem;
        // numero_inteiro::texto turns the stored value into the printed form; the text row keeps
        // its grouping but loses its spaces.
        db().forEachRow(c.sql, c.valores, [&](const RowView& r) { ordem << numero_inteiro::texto(r.value(QStringLiteral("nuNotaFiscalEmit"))); });
        // The text row is expected between 999999 and 9999999999, so the order follows numeric
        // value, not storage type.
        EXPECT_EQ(ordem.join(","), "1,999999,1.000.000,9999999999");
    }
    // As a secondary field too, after one all the rows share.
    const ConsultaRelatorio r = ConsultaDocRecebido(true, true, false, filtro(), "vlServicoNFiscalRec", "nuNotaFiscalRec");
    QStringList ordem;
    db().forEachRow(r.sql, r.valores, [&](const RowView& l) { ordem << numero_inteiro::texto(l.value(QStringLiteral("nuNotaFiscalRec"))); });
    EXPECT_EQ(ordem.join(","), "1,2.000.000,3000000");
}

TEST_F(RelatoriosListasTest, CouponIssIsComputedAndSummedUnroundedEstimatesLeftOut) {
    cupom(1, 1000.0, 5.0, "N");
    cupom(2, 0.1, 5.0, "N");   // 0,005 of ISS: shown 0,01
    cupom(3, 0.1, 5.0, "N");   // the total 0,01 is the sum, not 0,02
    // Flag "S" marks an estimate, which the coupon list leaves out.
    cupom(4, 999.0, 5.0, "S");
    // A null flag is left out too: five rows are inserted but three are listed.
    cupom(5, 999.0, 5.0, QVariant());

    ComposicaoRelatorio r;
    ASSERT_TRUE(ComporRelatorioCupomFiscalUtilizado(r, db(), ConsultaCupomFiscalUtilizado(filtro(), "nuContadorZ", ""),
                                                    4, 2012));
    EXPECT_EQ(r.FnmRelatorio, kRelCupomFiscalUtilizado);
    const PaginaImpressao& p = r.vpRelatorio().pagina(1);
    EXPECT_TRUE(p.textos().contains("Cupons Fiscais Emitidos"));
    // The closing label is matched with its printed spelling, so the text must be copied exactly
    // as the report draws it.
    const auto linhas = linhasTabela(p, kColunasCupons, "Redução Z", "Quantidade de Reduções Z informardas:");
    ASSERT_EQ(linhas.size(), 3);
    // ISS is base times rate over 100: 1000 * 5% = 50,00.
    EXPECT_EQ(linhas[0], (QStringList{"05/04/2012", "1", "7", "100", "200", "1.000,00", "5,00", "50,00"}));
    EXPECT_EQ(linhas[1][7], "0,01");
    EXPECT_EQ(naLinhaDe(p, "Quantidade de Reduções Z informardas: "), QStringList{"3"});
    // Base 1000 + 0.1 + 0.1 = 1.000,20; ISS 50 + 0.005 + 0.005 = 50,01. Rounding each row first
    // would give 50,02.
    EXPECT_EQ(naLinhaDe(p, "Base de Cálculo do ISS Próprio:"), QStringList{"1.000,20"});
    EXPECT_EQ(naLinhaDe(p, "ISS Próprio:"), QStringList{"50,01"});

    // Only estimates in the month: nothing to draw.
    db().execute("UPDATE CupomEmitido SET flEstimativaCupomFiscal = 'S'");
    // With every coupon an estimate, the query finds nothing, so compose returns false and the
    // document has no page.
    ComposicaoRelatorio vazio;
    EXPECT_FALSE(ComporRelatorioCupomFiscalUtilizado(vazio, db(), ConsultaCupomFiscalUtilizado(filtro(), "", ""), 4,
                                                     2012));
    EXPECT_EQ(vazio.vpRelatorio().numeroPaginas(), 0);
}

TEST_F(RelatoriosListasTest, ReceivedDocumentsTotalsByKindAndWithholdingFilters) {
    recebido(1, 6, "S", 100, 12.34);                                            // receipt, withheld
    recebido(2, 1, "S", 500, 10.0);                                             // note, withheld
    recebido(3, 1, "N", 70, QVariant(), {{"dtPagamentoNFiscalRec", QVariant()}});  // note, not withheld
    recebido(4, 6, "N", 30, QVariant());                                        // receipt, not withheld
    recebido(5, 1, QVariant(), 999, QVariant());                                // no flag

    // Withheld and not-withheld documents are both selected and the third flag is off; the four
    // documents with a flag are listed, sorted by number.
    ComposicaoRelatorio r;
    ASSERT_TRUE(ComporRelatorioDocumentoFiscalRecebido(
        r, db(), ConsultaDocRecebido(true, true, false, filtro(), "nuNotaFiscalRec", ""), 4, 2012));
    EXPECT_EQ(r.FnmRelatorio, kRelDocumentoFiscalRecebido);
    const PaginaImpressao& p = r.vpRelatorio().pagina(1);
    const auto linhas = linhasTabela(p, kColunasRecebidos, "Emissão", "Quantidade Notas:");
    ASSERT_EQ(linhas.size(), 4);  // the document with no flag is left out
    // The receipt row: issue and payment dates, type text "Recibo", two blank columns, number,
    // value, "Sim", 2,00 rate, the stored 12,34 ISS and the provider's document.
    EXPECT_EQ(linhas[0], (QStringList{"02/04/2012", "20/04/2012", "Recibo", "", "", "1", "100,00", "Sim", "2,00",
                                      "12,34", "123.456.789-09"}));
    // Note 3 has a blank payment date, "Não", and a blank rate and ISS, since nothing was
    // withheld.
    EXPECT_EQ(linhas[2].mid(1, 1) + linhas[2].mid(7, 3), (QStringList{"", "Não", "", ""}));

    // Notes: 500 + 70 = 570, with 500 and 10 withheld. Receipts: 100 + 30 = 130, with 100 and
    // 12,34 withheld. All documents: 700, 600 and 22,34. The fifth document, with a null flag,
    // adds nothing.
    const QList<std::pair<const char*, QString>> totais = {
        {"Quantidade Notas:", "2"},
        {"Valor Total - Notas: ", "570,00"},
        {"Valor Total das Notas com ISS Retido:", "500,00"},
        {"ISS Retido - Notas:", "10,00"},
        {"Quantidade Recibos:", "2"},
        {"Valor Total - Recibos:", "130,00"},
        {"Valor Total dos Recibos com ISS Retido:", "100,00"},
        {"ISS Retido - Recibos:", "12,34"},
        {"Quantidade de Documentos Recebidos:", "4"},
        {"Valor Total dos Documentos:", "700,00"},
        {"Valor Total dos Documentos com ISS Retido:", "600,00"},
        {"ISS Retido:", "22,34"},
    };
    for (const auto& [rotulo, valor] : totais) EXPECT_EQ(naLinhaDe(p, rotulo), QStringList{valor}) << rotulo;

    // Receipts only, whatever their withholding: the receipts' figures are
    // those of all documents.
    ComposicaoRelatorio recibos;
    // The receipts-only query lists the two receipts; the notes count is 0 and the all-documents
    // total equals the receipts' 130,00.
    ASSERT_TRUE(ComporRelatorioDocumentoFiscalRecebido(
        recibos, db(), ConsultaDocRecebido(false, false, true, filtro(), "", ""), 4, 2012));
    const PaginaImpressao& q = recibos.vpRelatorio().pagina(1);
    EXPECT_EQ(linhasTabela(q, kColunasRecebidos, "Emissão", "Quantidade Notas:").size(), 2);
    EXPECT_EQ(naLinhaDe(q, "Quantidade Notas:"), QStringList{"0"});
    EXPECT_EQ(naLinhaDe(q, "Valor Total dos Documentos:"), QStringList{"130,00"});
    EXPECT_EQ(naLinhaDe(q, "Valor Total - Recibos:"), QStringList{"130,00"});
}

// The widest number a document takes (ten digits) stands on one line inside
// the "Número" column of the issued and the received documents' lists, and
// each table keeps within the page's printed width.
TEST_F(RelatoriosListasTest, ANumberOfTenDigitsStandsOnOneLineOfItsColumn) {
    // The number is stored as an integer in both tables through toLongLong.
    const QString numero = QStringLiteral("9999999999");
    nota(1, "P", 100, {{"nuNotaFiscalEmit", numero.toLongLong()}});
    recebido(1, 1, "S", 100, 2.0, {{"nuNotaFiscalRec", numero.toLongLong()}});
    ComposicaoRelatorio emitidas, recebidos;
    ASSERT_TRUE(ComporRelatorioNotaFiscalUtilizada(
        emitidas, db(), ConsultaNotaFiscalUtilizada({}, filtro(), "nuNotaFiscalEmit", ""), 4, 2012));
    ASSERT_TRUE(ComporRelatorioDocumentoFiscalRecebido(
        recebidos, db(), ConsultaDocRecebido(true, true, false, filtro(), "nuNotaFiscalRec", ""), 4, 2012));
    // The number column is index 4 in the issued list and 5 in the received list.
    const struct {
        const char* relatorio;
        const DocumentoImpressao& d;
        const QList<double>& colunas;
        int coluna;
    } casos[] = {{"emitidas", emitidas.vpRelatorio(), kColunasNotas, 4},
                 {"recebidos", recebidos.vpRelatorio(), kColunasRecebidos, 5}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.relatorio);
        ASSERT_EQ(c.d.numeroPaginas(), 1);
        const PaginaImpressao& p = c.d.pagina(1);
        const ItemImpressao* item = nullptr;
        // Looks for a text item whose trimmed text is the whole number; if the number had wrapped
        // onto two lines, no item would match.
        for (const ItemImpressao& i : p.itens)
            if (i.tipo == ItemImpressao::Tipo::Texto && i.texto.trimmed() == numero) item = &i;
        ASSERT_NE(item, nullptr) << "the number wrapped: " << p.textos().join('|').toStdString();
        // The column's left edge is 250 plus the widths before it: 250 + 1000 + 1500 + 550 + 550 =
        // 3850 for issued notes, and 4900 for received documents, each 1050 wide.
        double esquerda = 250;
        for (int i = 0; i < c.coluna; ++i) esquerda += c.colunas[i];
        EXPECT_GE(item->area.left(), esquerda);
        EXPECT_LE(item->area.right(), esquerda + c.colunas[c.coluna]);
        // The printable right edge is the page width less the right margin. For line items the
        // larger x counts, and half a unit of slack is allowed.
        const double direita = c.d.larguraPagina() - c.d.margemDireita();
        for (const ItemImpressao& i : p.itens) {
            const double fim = i.tipo == ItemImpressao::Tipo::Linha ? std::max(i.linha().x1(), i.linha().x2())
                                                                    : i.area.right();
            EXPECT_LE(fim, direita + 0.5) << i.texto.toStdString();
        }
    }
}

// Each listed number (an issued note's, a received document's, a coupon's
// four), stored round, long, negative, as a real or as a text, is printed
// by its digits, as the grids show it.
TEST_F(RelatoriosListasTest, EachListedNumberIsPrintedByItsDigits) {
    // One row per table is enough, since each pass below overwrites every listed field.
    nota(1, "P", 100);
    recebido(1, 1, "S", 100, 2.0);
    cupom(1, 100.0, 5.0, "N");
    const std::pair<const char*, const char*> campos[] = {
        {"NotaFiscalEmitida", "nuNotaFiscalEmit"}, {"NotaFiscalRecebida", "nuNotaFiscalRec"},
        {"CupomEmitido", "nuMaquina"},             {"CupomEmitido", "nuContadorZ"},
        {"CupomEmitido", "nuInicial"},             {"CupomEmitido", "nuFinal"}};
    // Each stored value and the digits it must print: whole reals without decimals, a negative,
    // and text whose spaces are dropped but whose grouping is kept.
    const struct {
        QVariant guardado;
        const char* impresso;
    } valores[] = {
        {100000.0, "100000"},  {200000.0, "200000"},         {800000.0, "800000"},
        {1000000.0, "1000000"}, {9999999999.0, "9999999999"}, {-15.0, "-15"},
        {QStringLiteral("100000"), "100000"}, {QStringLiteral(" 1.000.000 "), "1.000.000"},
    };
    for (const auto& v : valores) {
        SCOPED_TRACE(v.impresso);
        // Every listed field of the three tables gets the same value as a bound parameter; the
        // table and column names come from the fixed array.
        for (const auto& [tabela, campo] : campos)
            db().execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(tabela), QLatin1String(campo)),
                         {v.guardado});
        ComposicaoRelatorio emitidas, recebidos, cupons;
        ASSERT_TRUE(ComporRelatorioNotaFiscalUtilizada(
            emitidas, db(), ConsultaNotaFiscalUtilizada({}, filtro(), "nuNotaFiscalEmit", ""), 4, 2012));
        ASSERT_TRUE(ComporRelatorioDocumentoFiscalRecebido(
            recebidos, db(), ConsultaDocRecebido(true, true, false, filtro(), "nuNotaFiscalRec", ""), 4, 2012));
        ASSERT_TRUE(ComporRelatorioCupomFiscalUtilizado(
            cupons, db(), ConsultaCupomFiscalUtilizado(filtro(), "nuContadorZ", ""), 4, 2012));
        // Matches are counted over every page of the three reports and must equal the six fields:
        // one issued number, one received number and four coupon numbers.
        int vezes = 0;
        for (ComposicaoRelatorio* r : {&emitidas, &recebidos, &cupons})
            for (int i = 1; i <= r->vpRelatorio().numeroPaginas(); ++i)
                for (const QString& t : r->vpRelatorio().pagina(i).textos())
                    if (t.trimmed() == QLatin1String(v.impresso)) ++vezes;
        EXPECT_EQ(vezes, static_cast<int>(std::size(campos)));
    }
}

// For SG, base and rate print as zero unless the estimate flag is "N"; SU prints the stored
// figures even for an estimate. Total ISS always comes from the stored base and rate, 10000 * 2% =
// 200,00.
TEST_F(RelatoriosListasTest, MovementLayoutsEstimateRuleAndEveryRateRow) {
    struct Caso {
        const char* nome;
        QString tipo;
        QVariant estimativa;
        QString sim, base, aliquota;
    };
    const Caso casos[] = {
        {"SG estimate", "SG", "S", " Sim", "0,00", "0,0"},
        {"SG flag absent", "SG", QVariant(), " Não", "0,00", "0,0"},
        {"SG not estimate", "SG", "N", " Não", "10.000,00", "2,0"},
        {"SU estimate shows stored values", "SU", "S", " Sim", "10.000,00", "2,0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case clears the movement and sets the declaration's service type before inserting
        // its single row.
        db().execute("DELETE FROM MovimentoEconomico");
        db().execute("UPDATE Declaracao SET stTipoServicoPrestado = ?", {c.tipo});
        movimento(1, {{"vlMesAtual", 12000.0}, {"vlReceitaSujeitoRetencao", 2000.0}, {"vlReceitaTributavel", 10000.0},
                      {"pcAliquotaISS", 2.0}, {"flEstimativaMovEconomico", c.estimativa}});
        ComposicaoRelatorio r;
        ASSERT_TRUE(ComporRelatorioMovimentoEconomico(r, db(), ConsultaMovimentoEconomico(filtro()), 4, 2012));
        EXPECT_EQ(r.FnmRelatorio, kRelMovimentoEconomico);
        const PaginaImpressao& p = r.vpRelatorio().pagina(1);
        EXPECT_EQ(naLinhaDe(p, "Estimativa?"), QStringList{c.sim});
        // Receita Total is taken from vlMesAtual, 12000.
        EXPECT_EQ(naLinhaDe(p, "Receita Total na Competência:"), (QStringList{"R$", "12.000,00"}));
        EXPECT_EQ(naLinhaDe(p, "(=) Receita Tributável:"), (QStringList{"R$", c.base}));
        EXPECT_EQ(naLinhaDe(p, "(%) Alíquota:"), QStringList{c.aliquota});
        // Always from the stored values.
        EXPECT_EQ(naLinhaDe(p, "Total ISS:"), (QStringList{"R$", "200,00"}));
    }

    // Education: one block per rate row, in row order; an absent rate is 0.
    db().execute("DELETE FROM MovimentoEconomico");
    // Switches the declaration to education, whose layout repeats one block per movement row.
    db().execute("UPDATE Declaracao SET stTipoServicoPrestado = 'ED'");
    // Row 2: 10000 at 5% gives 500,00; its lowercase "s" still prints "Sim", and its 300 in grants
    // is shown.
    movimento(2, {{"vlReceitaTributavel", 10000.0}, {"pcAliquotaISS", 5.0}, {"flEscolaConveniada", "s"},
                  {"vlBolsaConcedida", 300.0}});
    // Row 1: 4000 at 2% gives 80,00, printed in the first block even though it is inserted second.
    movimento(1, {{"vlReceitaTributavel", 4000.0}, {"pcAliquotaISS", 2.0}});
    // Row 3 has no rate, so its ISS is 0,00.
    movimento(3, {{"vlReceitaTributavel", 4000.0}});
    ComposicaoRelatorio r;
    ASSERT_TRUE(ComporRelatorioMovimentoEconomico(r, db(), ConsultaMovimentoEconomico(filtro()), 4, 2012));
    const PaginaImpressao& p = r.vpRelatorio().pagina(1);
    // The third argument selects the nth occurrence of the label, that is, the block in
    // sqMovimentoEconomico order.
    EXPECT_EQ(naLinhaDe(p, "Total ISS:", 1), (QStringList{"R$", "80,00"}));
    EXPECT_EQ(naLinhaDe(p, "Total ISS:", 2), (QStringList{"R$", "500,00"}));
    EXPECT_EQ(naLinhaDe(p, "Total ISS:", 3), (QStringList{"R$", "0,00"}));
    EXPECT_EQ(naLinhaDe(p, "(%) Alíquota:", 2), QStringList{"5,0"});
    // A row with no convention flag prints "Não".
    EXPECT_EQ(naLinhaDe(p, "Escola conveniada da TRZ?", 1), QStringList{"Não"});
    EXPECT_EQ(naLinhaDe(p, "Escola conveniada da TRZ?", 2), QStringList{"Sim"});
    EXPECT_EQ(naLinhaDe(p, "Total mensal de bolsas concedidas:", 2), QStringList{"R$ 300,00"});
    EXPECT_TRUE(p.textos().contains("Cálculo do ISS:"));

    // A month without movement: nothing to draw.
    db().execute("DELETE FROM MovimentoEconomico");
    // An empty month gives compose a false return.
    ComposicaoRelatorio vazio;
    EXPECT_FALSE(ComporRelatorioMovimentoEconomico(vazio, db(), ConsultaMovimentoEconomico(filtro()), 4, 2012));
}

TEST_F(RelatoriosListasTest, EachReportReadsBackFromItsPdf) {
    nota(1, "P", 1234.5);
    cupom(1, 1000.0, 5.0, "N");
    recebido(1, 6, "S", 100, 12.34);
    movimento(1, {{"vlMesAtual", 100.0}, {"vlReceitaTributavel", 100.0}, {"pcAliquotaISS", 5.0},
                  {"flEstimativaMovEconomico", "N"}});
    struct Caso {
        const char* nome;
        std::function<bool(ComposicaoRelatorio&)> compor;
        QStringList textos;
    };
    const Caso casos[] = {
        {"notas",
         [&](ComposicaoRelatorio& r) {
             return ComporRelatorioNotaFiscalUtilizada(r, db(), ConsultaNotaFiscalUtilizada({}, filtro(), "", ""), 4,
                                                       2012);
         },
         {"Notas Fiscais Utilizadas", "ISS Próprio", "1.234,50", "Receita de Serviços:"}},
        {"cupons",
         [&](ComposicaoRelatorio& r) {
             return ComporRelatorioCupomFiscalUtilizado(r, db(), ConsultaCupomFiscalUtilizado(filtro(), "", ""), 4,
                                                        2012);
         },
         {"Cupons Fiscais Emitidos", "Quantidade de Reduções Z informardas:", "50,00"}},
        {"recebidos",
         [&](ComposicaoRelatorio& r) {
             return ComporRelatorioDocumentoFiscalRecebido(
                 r, db(), ConsultaDocRecebido(false, false, false, filtro(), "", ""), 4, 2012);
         },
         {"Documentos Recebidos", "ISS Retido - Recibos:", "12,34"}},
        {"movimento",
         [&](ComposicaoRelatorio& r) {
             return ComporRelatorioMovimentoEconomico(r, db(), ConsultaMovimentoEconomico(filtro()), 4, 2012);
         },
         {"Movimento Econômico", "Receita Total na Competência:", "Total ISS:"}},
    };
    // The temporary directory and the PDFs in it are removed when it leaves scope.
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ComposicaoRelatorio r;
        ASSERT_TRUE(c.compor(r));
        const QString pdf = pasta.filePath(QString::fromLatin1(c.nome) + ".pdf");
        QString erro;
        // exportarPdf writes the document to the file and fills erro when it returns false.
        ASSERT_TRUE(exportarPdf(r.vpRelatorio(), pdf, &erro)) << erro.toStdString();
        QProcess pdftotext;
        // pdftotext must be on the PATH. The -layout option keeps lines together, "-" sends the
        // text to standard output, and the wait allows up to 60 seconds.
        pdftotext.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(pdftotext.waitForFinished(60000));
        const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // Every report is expected to carry this header text and the competence line.
        EXPECT_TRUE(texto.contains("KVO - QUARVELO"));
        EXPECT_TRUE(texto.contains("Competência: 04/2012"));
        for (const QString& t : c.textos) EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    }
}

// In date and number order the issued notes come from the index by
// declaration, date and number, never sorted, and only the declaration's
// rows: a row under the same base and branch with other check digits
// belongs to another declaration and is not listed.
TEST_F(RelatoriosListasTest, IssuedNotesInDateOrderComeFromTheIndexWithoutSorting) {
    // garantirIndices creates the database indexes, so the planner can use
    // IX_NotaFiscalEmitida_Ordem for this query.
    garantirIndices();
    // Inserted out of order: 2 and 1 on the 11th, then 3 on the 3rd, so date then number gives
    // 3,1,2.
    nota(2, "P", 20, {{"dtEmissaoNFiscalEmit", "2012-04-11"}});
    nota(1, "P", 10, {{"dtEmissaoNFiscalEmit", "2012-04-11"}});
    nota(3, "P", 30, {{"dtEmissaoNFiscalEmit", "2012-04-03"}});
    // A second contributor differs only in check digits 99 and has its own declaration. Its note
    // of the 1st would come first if its rows leaked in.
    ContribuinteRelatorio outro{db()};
    outro.digito = 99;
    outro.cadastrar();
    outro.declaracao(QStringLiteral("SG"));
    outro.inserir("NotaFiscalEmitida", {{"dtEmissaoNFiscalEmit", "2012-04-01"}, {"cdTipoDocumento", 1},
                                        {"nuNotaFiscalEmit", 9}, {"stSituacaoNotaFiscal", "P"}});
    const ConsultaRelatorio c =
        ConsultaNotaFiscalUtilizada({}, filtro(), "dtEmissaoNFiscalEmit", "nuNotaFiscalEmit");
    QStringList ordem;
    // planosDasConsultas returns the query plan of each statement run inside the lambda; exactly
    // one is expected.
    const auto planos = test::planosDasConsultas(db(), [&] {
        db().forEachRow(c.sql, c.valores, [&](const RowView& r) { ordem << r.text("nuNotaFiscalEmit"); });
    });
    EXPECT_EQ(ordem.join(","), "3,1,2");
    ASSERT_EQ(planos.size(), 1);
    const QString plano = planos.front().passos.join(" | ");
    EXPECT_TRUE(plano.contains("NotaFiscalEmitida AS NFE USING INDEX IX_NotaFiscalEmitida_Ordem")) << plano.toStdString();
    // TEMP B-TREE appears in an SQLite plan when rows are sorted for ORDER BY instead of being
    // read in index order.
    EXPECT_FALSE(plano.contains("TEMP B-TREE")) << plano.toStdString();
}
