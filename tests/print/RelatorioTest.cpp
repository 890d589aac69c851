/*
 * Tests the helpers that reports use: the printer check and its warning, resetting a print
 * document's formatting, an uppercase MD5 digest, reading tag values and error lists out of XML
 * text, and an inverted month sort key. The printer tests install a service through
 * Servicos::definirImpressoras and must set it back to nullptr before the service object dies, so
 * no later test sees a dangling one. ScriptedMessages records every message shown while it lives,
 * and expect() scripts the one a test waits for.
 */
#include "core/rules/Relatorio.h"
#include "core/rules/TextoMarcado.h"
#include "platform/DocumentoImpressao.h"
#include "platform/Services.h"
#include "platform/ui/QtPrinterService.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::test::ScriptedMessages;

namespace {

// Installs a FixedPrinters with n printers as the process-wide service for the object's lifetime
// and clears it in the destructor, so the service is removed even when an assertion ends the test
// early.
struct ImpressorasInstaladas {
    explicit ImpressorasInstaladas(int n) : fixas(n) { Servicos::definirImpressoras(&fixas); }
    ~ImpressorasInstaladas() { Servicos::definirImpressoras(nullptr); }
    FixedPrinters fixas;
};

}  // namespace

TEST(ExisteImpressora, WithoutPrinterWarnsOnceAndAnswersFalse) {
    ImpressorasInstaladas nenhuma(0);
    ScriptedMessages msgs;
    // The two sentences of the expected warning are joined by a bare carriage return, not a line
    // feed.
    msgs.expect("Não há uma impressora instalada neste computador.\r"
                "Para visualizar o relatório instale uma impressora primeiro.");
    EXPECT_FALSE(ExisteImpressora());
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last().icone, Icone::Exclamacao);
    EXPECT_EQ(msgs.last().titulo, "KVO - Quarvelo");
}

// With one printer installed the check shows no message at all, not even an informational one.
TEST(ExisteImpressora, WithPrinterAnswersTrueSilently) {
    ImpressorasInstaladas uma(1);
    ScriptedMessages msgs;
    EXPECT_TRUE(ExisteImpressora());
    EXPECT_TRUE(msgs.shown().empty());
}

// The program's service counts the PDF writer beside the system's queues, so
// a machine with no queue still previews, prints to PDF and is never refused.
TEST(ExisteImpressora, TheProgramsServiceCountsThePdfWriterBesideTheQueues) {
    // Each case pairs the queues the lambda hands to QtPrinterService with the device count
    // DocumentoImpressao reports, which is always one more than the queues: no queue gives 1, two
    // queues give 3.
    const struct {
        QStringList filas;
        int dispositivos;
    } casos[] = {{{}, 1}, {{"Escritorio"}, 2}, {{"Escritorio", "Recepcao"}, 3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filas.join(',').toStdString());
        // The lambda captures the case by reference, and servico lives only for this iteration of
        // the loop.
        QtPrinterService servico([&c] { return c.filas; });
        Servicos::definirImpressoras(&servico);
        ScriptedMessages msgs;
        EXPECT_EQ(servico.filas(), c.filas);
        EXPECT_EQ(DocumentoImpressao::dispositivosImpressora(), c.dispositivos);
        EXPECT_TRUE(ExisteImpressora());
        EXPECT_TRUE(msgs.shown().empty());
        // A default printer the list does not hold is not the program's printer.
        if (c.filas.isEmpty()) EXPECT_TRUE(servico.configuracao().impressora.isEmpty());
        // Cleared inside the loop because servico is destroyed at the end of each pass; left set,
        // the next pass would start from a pointer to a dead object.
        Servicos::definirImpressoras(nullptr);
    }
}

TEST(RedefinirRelatorio, PutsBackWhateverThePreviousReportChanged) {
    DocumentoImpressao doc;
    // Every value is first moved away from its default, so each expectation after the reset shows
    // a real change rather than a value that was never touched.
    doc.definirFonte({"Courier New", 14, true, true, true});
    doc.definirCorTexto(Qt::red);
    doc.definirAlinhamento(Alinhamento::DireitaBase);
    doc.definirEspacamentoParagrafo(200);
    doc.definirBordaTabela(BordaTabela::Todas);
    doc.definirLarguraCaneta(30);
    doc.definirCorPincel(QColor(0xE0, 0xE0, 0xE0));
    doc.definirCabecalho("x");
    doc.definirMargemEsquerda(400);
    RedefinirRelatorio(doc);
    EXPECT_EQ(doc.fonte(), (FonteImpressao{"Arial", 8, false, false, false}));
    EXPECT_EQ(doc.corTexto(), QColor(Qt::black));
    EXPECT_EQ(doc.alinhamento(), Alinhamento::EsquerdaTopo);
    EXPECT_EQ(doc.espacamentoParagrafo(), 0);
    // Line spacing is never set above, so this also pins its default of 100.
    EXPECT_EQ(doc.espacamentoLinhas(), 100);
    EXPECT_EQ(doc.bordaTabela(), BordaTabela::Nenhuma);
    EXPECT_EQ(doc.larguraCaneta(), 6);
    // The brush comes back as an invalid QColor rather than as white or any other colour.
    EXPECT_FALSE(doc.corPincel().isValid());
    EXPECT_TRUE(doc.cabecalho().isEmpty());
    EXPECT_EQ(doc.margemEsquerda(), 400);  // margins are the report's own
}

// Inputs are built from UTF-8 source with QString::fromUtf8, so the accented, dash and euro cases
// check which single-byte encoding CalcularMD5 applies before hashing; the digest must be
// uppercase hex.
TEST(CalcularMD5, GivesTheStandardDigestsInUpperCase) {
    const std::pair<const char*, const char*> casos[] = {
        // RFC 1321 test suite
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // accented letters go in as their single Windows-1252 bytes (ç is 231)
        {"ç", "9D5A273E0FB6AEBCA825009EE2363E2C"},
        {"Ação Municipal", "E56AA0F7D619E74E9CA1B33538580847"},
        {"JOSÉ DA CONCEIÇÃO LTDA", "E89E45626339CD63061134ED705E452F"},
        {"Prefeitura – Orvalina €", "2433F8C2911908D57E14FABDB46683BF"},
    };
    for (const auto& [texto, md5] : casos) EXPECT_EQ(CalcularMD5(QString::fromUtf8(texto)), md5) << texto;
}

TEST(ValorTagXML, FindsTheFirstElementWhateverTheCaseOfItsTags) {
    struct Caso { const char* texto; const char* valor; };
    const Caso casos[] = {
        {"<recibo><STATUS>OK</STATUS></recibo>", "OK"},
        {"<Status>Recebido em Ordem</status>", "Recebido em Ordem"},
        {"<status></status>", ""},
        {"<recibo>OK</status></recibo>", ""},          // closing tag without opening
        {"</status><status>OK", ""},                    // closing before opening
        {"<status>A</status><status>B</status>", "A"},  // the first wins
        {"sem marcas", ""},
    };
    for (const Caso& c : casos) {
        // The tag is reset on each pass because ValorTagXML takes it by reference and leaves it
        // uppercased, as the next check shows.
        QString tag = "status";
        EXPECT_EQ(ValorTagXML(tag, QString::fromUtf8(c.texto)), QString::fromUtf8(c.valor)) << c.texto;
        EXPECT_EQ(tag, "STATUS");
    }
}

// Each error element, whatever the case of its tags, becomes one line made of a tab, its errid, "
// - " and its errdesc; an empty errors element yields an empty list.
TEST(ListarErrosXML, OneLinePerErrorElement) {
    const QString texto = "<retorno><errors>\r\n"
                          "        <error><errid>12</errid><errdesc>CNPJ inválido</errdesc></error>\r\n"
                          "        <ERROR><ERRID>40</ERRID><ERRDESC>Mês fechado</ERRDESC></ERROR>\r\n"
                          "</errors></retorno>";
    EXPECT_EQ(ListarErrosXML(texto), (QStringList{"\t12 - CNPJ inválido", "\t40 - Mês fechado"}));
    EXPECT_TRUE(ListarErrosXML("<errors></errors>").isEmpty());
}

// The key turns a six-character year and month into six letters that sort in reverse, so ascending
// order lists the latest month first, including across a year change.
TEST(ChaveOrdenacaoInversa, LaterMonthSortsFirst) {
    const QString maio = ChaveOrdenacaoInversa("201205");
    const QString abril = ChaveOrdenacaoInversa("201204");
    const QString dezembroAnterior = ChaveOrdenacaoInversa("201112");
    EXPECT_EQ(maio.size(), 6);
    EXPECT_LT(maio, abril);
    EXPECT_LT(abril, dezembroAnterior);
    for (QChar c : maio) EXPECT_TRUE(c.isLetter());
}
