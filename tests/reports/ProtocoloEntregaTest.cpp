// The printout of the department's delivery receipts: one page per text,
// the accepted and refused layouts chosen by the status, the values as the
// tags give them, the error list, the name's entities, and the PDF read back.

#include "platform/RenderizadorImpressao.h"
#include "reports/ComposicaoRelatorio.h"
#include "reports/ProtocoloEntrega.h"
#include "support/ScriptedMessages.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace kvo;

namespace {

using Tags = std::vector<std::pair<QString, QString>>;

// Tags are kept in a vector rather than a map, so order is kept and a tag may repeat, as msgid
// does in the Observações test. Each pair is written as <nome>valor</nome> with nothing between.
QString elementos(const Tags& tags) {
    QString t;
    for (const auto& [nome, valor] : tags) t += "<" + nome + ">" + valor + "</" + nome + ">";
    return t;
}

// An accepted receipt; `extra` comes after the usual tags, `sem` leaves tags out.
QString aceito(const Tags& extra = {}, const QStringList& sem = {}) {
    // The amounts are chosen to check the derived value: isspdec 1.234,56 minus comp 234,56 gives
    // "ISS Próprio a Recolher" R$ 1.000,00. The flags mix case and emptiness: in the cases below,
    // n and N read Não, while s, empty, X or a missing tag read Sim.
    Tags tags = {{"contrib", "CONSTRUTORA ORVALHO LTDA"},
                 {"ref", "05/2004"},
                 {"cnpj", "12.345.678/0001-95"},
                 {"inm", "123.456/001-47"},
                 {"status", "OK"},
                 {"retific", "n"},
                 {"semmov", "N"},
                 {"altend", "s"},
                 {"simples", ""},
                 {"qtdnfe", "12"},
                 {"totfat", "10.000,00"},
                 {"isspdec", "1.234,56"},
                 {"comp", "234,56"},
                 {"data", "10/06/2004 14:35:10"},
                 {"prot", "2004000123"},
                 {"aut", "ABCDEF0123"}};
    Tags escolhidas;
    // A tag named in `sem` is dropped. Replacing a tag therefore means leaving it out and passing
    // it in `extra`, which moves it to the end.
    for (const auto& t : tags)
        if (!sem.contains(t.first)) escolhidas.push_back(t);
    for (const auto& t : extra) escolhidas.push_back(t);
    return "<recibo>" + elementos(escolhidas) + "</recibo>";
}

// Whether composition succeeded, and each page's texts in drawing order.
struct Impresso {
    bool ok = false;
    std::vector<QStringList> paginas;
};

Impresso imprimir(const QStringList& textos) {
    ComposicaoRelatorio r;
    Impresso i;
    i.ok = ComporProtocoloEntrega(r, textos);
    // Pages are read even after a failed composition, so a test can check both.
    for (const PaginaImpressao& p : r.vpRelatorio().paginas()) i.paginas.push_back(p.textos());
    // No composition of these receipts may set a report file name.
    EXPECT_TRUE(r.FnmRelatorio.isEmpty());
    return i;
}

// Composes one text and expects exactly one page. It returns an empty list when no page exists, so
// callers never index past the end.
QStringList pagina(const QString& texto) {
    const Impresso i = imprimir({texto});
    EXPECT_TRUE(i.ok);
    EXPECT_EQ(i.paginas.size(), 1u);
    return i.paginas.empty() ? QStringList() : i.paginas.front();
}

// The text right after a label (the value cell of its row).
QString depois(const QStringList& textos, const QString& rotulo) {
    const qsizetype i = textos.indexOf(rotulo);
    // A missing label, or a label that is the last text, returns a marker that matches no expected
    // value, so the check fails instead of reading out of range.
    return i < 0 || i + 1 >= textos.size() ? QStringLiteral("<sem rótulo>") : textos.at(i + 1);
}

}  // namespace

TEST(ProtocoloEntrega, AcceptedPageShowsHeadingIdentificationSummaryAndDelivery) {
    const QStringList t = pagina(aceito());
    for (const char* esperado :
         {"   Prefeitura do Orvalina ", "   Tesourana ", "   KVO - Quarvelo ", "Recibo de Entrega da Quarvelo",
          "Identificação do Contribuinte", "Contribuinte: CONSTRUTORA ORVALHO LTDA", "Competência: 05/2004",
          "CNPJ: 12.345.678/0001-95", "INM: 123.456/001-47", "Resumo da Declaração",
          "Declaração entregue com sucesso em 10/06/2004 as 14:35:10.", "Número do Protocolo: 2004000123",
          "Autenticação: ABCDEF0123"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
    // The error heading belongs only to the refused layout.
    EXPECT_FALSE(t.contains("Erros Ocorridos"));
    // Amounts are printed as the tags give them, with "R$ " in front, while the note count is
    // printed bare.
    EXPECT_EQ(depois(t, "Quantidade de Notas Fiscais Emitidas"), "12");
    EXPECT_EQ(depois(t, "Total Faturado"), "R$ 10.000,00");
    EXPECT_EQ(depois(t, "ISS Próprio Declarado"), "R$ 1.234,56");
    EXPECT_EQ(depois(t, "Deduções - Materiais"), "R$ ");  // a missing tag prints empty
}

TEST(ProtocoloEntrega, TagCases) {
    // When `esperado` is non-empty, the text after the label is compared; otherwise only the
    // label's presence is checked against `presente`.
    const struct Caso {
        const char* nome;
        QString texto;
        const char* rotulo;  // a label whose value is checked, or a text that must (not) be on the page
        const char* esperado;
        bool presente;
    } casos[] = {
        {"status ok in lower case", aceito({}, {"status"}) + "<status>ok</status>", "Erros Ocorridos", "", true},
        {"no status", aceito({}, {"status"}), "Erros Ocorridos", "", true},
        {"no status, no summary", aceito({}, {"status"}), "Resumo da Declaração", "", false},
        {"retific n", aceito(), "Declaração é Retificadora?", " Não", true},
        {"semmov N", aceito(), "Declaração é Sem Movimento?", " Não", true},
        {"altend s", aceito(), "Houve alteração de Endereço?", " Sim", true},
        {"simples empty", aceito(), "Optante do Simples Nacional?", " Sim", true},
        {"retific X", aceito({{"retific", "X"}}, {"retific"}), "Declaração é Retificadora?", " Sim", true},
        {"retific missing", aceito({}, {"retific"}), "Declaração é Retificadora?", " Sim", true},
        {"amount to pay", aceito(), "ISS Próprio a Recolher", "R$ 1.000,00", true},
        {"amount without isspdec and comp", aceito({}, {"isspdec", "comp"}), "ISS Próprio a Recolher", "R$ 0,00",
         true},
        {"negative amount keeps its sign", aceito({{"isspdec", "100,00"}, {"comp", "1.100,50"}}, {"isspdec", "comp"}),
         "ISS Próprio a Recolher", "R$ -1.000,50", true},
        {"msgcount 0", aceito({{"msgcount", "0"}, {"msgid", "7"}}), "Observações", "", false},
        {"msgcount empty", aceito({{"msgcount", ""}, {"msgid", "7"}}), "Observações", "", false},
        {"msgcount letters", aceito({{"msgcount", "dois"}, {"msgid", "7"}}), "Observações", "", false},
        {"msgcount missing", aceito({{"msgid", "7"}}), "Observações", "", false},
        {"name entities, &amp; first", aceito({{"contrib", "A &amp;quot;B&amp;quot; &amp;apos;C&amp;apos;"}},
                                              {"contrib"}),
         "Contribuinte: A \"B\" 'C'", "", true},
        {"two &amp; three characters apart", aceito({{"contrib", "X &amp; Y &amp; Z"}}, {"contrib"}),
         "Contribuinte: X & Y & Z", "", true},
        {"no other entity, and only in the name", aceito({{"contrib", "&lt;A&gt;"}, {"ref", "&amp;"}}, {"contrib", "ref"}),
         "Contribuinte: &lt;A&gt;", "", true},
        {"ref kept as written", aceito({{"contrib", "&lt;A&gt;"}, {"ref", "&amp;"}}, {"contrib", "ref"}),
         "Competência: &amp;", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList t = pagina(c.texto);
        const QString rotulo = QString::fromUtf8(c.rotulo);
        // The empty string marks a presence check.
        if (*c.esperado)
            EXPECT_EQ(depois(t, rotulo), QString::fromUtf8(c.esperado));
        else
            EXPECT_EQ(t.contains(rotulo), c.presente);
    }
}

TEST(ProtocoloEntrega, ObservacoesPrintOnlyTheFirstMessageInBothLayouts) {
    // msgcount says two and two messages are given, yet only M1 may print.
    const Tags mensagens = {{"msgcount", "2"}, {"msgid", "M1"}, {"msgdesc", "primeira"},
                            {"msgid", "M2"}, {"msgdesc", "segunda"}};
    // The second text has no status, so the refused layout is checked too.
    for (const QString& texto : {aceito(mensagens), aceito(mensagens, {"status"})}) {
        const QStringList t = pagina(texto);
        ASSERT_EQ(t.count("Observações"), 1);
        // The first message is the page's last text, after its heading.
        EXPECT_EQ(t.mid(t.indexOf("Observações")).last(), "M1 - primeira");
        EXPECT_FALSE(t.join('|').contains("segunda"));
    }
}

TEST(ProtocoloEntrega, RefusedPageListsEveryErrorWhateverStandsBetweenThem) {
    // The errors are separated by CRLF, blanks and a tab, and the third gives errdesc before
    // errid. Each id and description is still paired within its own error element.
    const QString erros =
        "<errors>\r\n  <error>\r\n    <errid>101</errid>\r\n    <errdesc>CNPJ inválido</errdesc>\r\n  </error>\r\n"
        "  <error><errid>102</errid><errdesc>Mês fechado</errdesc></error>\r\n\t"
        "<error>  <errdesc>Sem série</errdesc><errid>103</errid></error>\r\n</errors>";
    const QString lista = XMLErros("<status>ERRO</status>" + erros);
    // Each error becomes "id - desc" followed by a carriage return, in document order.
    EXPECT_EQ(lista, QString::fromUtf8("101 - CNPJ inválido\r102 - Mês fechado\r103 - Sem série\r"));
    // Contiguous elements give the same list.
    EXPECT_EQ(XMLErros("<errors><error><errid>1</errid><errdesc>a</errdesc></error>"
                       "<error><errid>2</errid><errdesc>b</errdesc></error></errors>"),
              "1 - a\r2 - b\r");
    // An empty error list and a text without tags both give an empty string.
    EXPECT_EQ(XMLErros("<errors></errors>"), "");
    EXPECT_EQ(XMLErros("sem marcas"), "");

    // A refused page: the error heading, the three errors one after another, then the refusal
    // sentence.
    const QStringList t = pagina("<contrib>ORVALHO</contrib><status>ERRO</status>" + erros);
    const qsizetype titulo = t.indexOf("Erros Ocorridos");
    ASSERT_GE(titulo, 0);
    const qsizetype primeiro = t.indexOf(QString::fromUtf8("101 - CNPJ inválido"));
    ASSERT_GT(primeiro, titulo);
    EXPECT_EQ(t.mid(primeiro, 3), (QStringList{QString::fromUtf8("101 - CNPJ inválido"),
                                                QString::fromUtf8("102 - Mês fechado"),
                                                QString::fromUtf8("103 - Sem série")}));
    // The refusal sentence ends in two blanks, and the match is exact.
    EXPECT_GT(t.indexOf(QString::fromUtf8("Não foi possível o recebimento da declaração.  ")), primeiro);
    EXPECT_FALSE(t.contains("Resumo da Declaração"));

    // A text without tags: empty values in the refused layout.
    const QStringList vazio = pagina("conteúdo qualquer");
    EXPECT_TRUE(vazio.contains("Contribuinte: "));
    EXPECT_TRUE(vazio.contains("INM: "));
    EXPECT_TRUE(vazio.contains(QString::fromUtf8("Não foi possível o recebimento da declaração.  ")));
}

// The middle text has no status, so one refused page sits between two accepted ones and keeps its
// place.
TEST(ProtocoloEntrega, ThreeTextsGiveThreePagesInTheirOrder) {
    ComposicaoRelatorio r;
    ASSERT_TRUE(ComporProtocoloEntrega(
        r, {aceito({{"contrib", "PRIMEIRO"}}, {"contrib"}), "<contrib>SEGUNDO</contrib>",
            aceito({{"contrib", "TERCEIRO"}}, {"contrib"})}));
    const DocumentoImpressao& d = r.vpRelatorio();
    ASSERT_EQ(d.numeroPaginas(), 3);
    // The document must be closed once composition returns.
    EXPECT_FALSE(d.documentoAberto());
    const char* nomes[] = {"PRIMEIRO", "SEGUNDO", "TERCEIRO"};
    // Pages are numbered from 1.
    for (int p = 1; p <= 3; ++p) {
        const PaginaImpressao& pg = d.pagina(p);
        EXPECT_NE(pg.procurarTexto(QStringLiteral("Contribuinte: ") + nomes[p - 1]), nullptr) << p;
        // Every page starts the same: the emblem, then the heading at the top margin.
        ASSERT_FALSE(pg.itens.empty());
        EXPECT_EQ(pg.itens.front().tipo, ItemImpressao::Tipo::Figura);
        // The emblem is the first item of every page, at (250, 350) and 600 units square.
        EXPECT_EQ(pg.itens.front().area, QRectF(250, 350, 600, 600));
        // After a tab: at a tab stop past the left margin, on the top margin.
        const ItemImpressao* cabecalho = pg.procurarTexto("   Prefeitura do Orvalina ");
        ASSERT_NE(cabecalho, nullptr);
        // The heading's top sits at 310, and it starts past the left edge at 250.
        EXPECT_DOUBLE_EQ(cabecalho->area.top(), 310);
        EXPECT_GT(cabecalho->area.left(), 250);
        EXPECT_TRUE(cabecalho->fonte().negrito);
        EXPECT_EQ(cabecalho->fonte().tamanho, 11);
    }
    // The heading rule at 1750 across the page.
    bool regra = false;
    // Page 2 is the refused page, so this also shows the rule in that layout. It runs from 250 to
    // 310 short of the page's width.
    for (const ItemImpressao& i : d.pagina(2).itens)
        regra = regra || (i.tipo == ItemImpressao::Tipo::Linha && i.linha() == QLineF(250, 1750, d.larguraPagina() - 310, 1750));
    EXPECT_TRUE(regra);
}

TEST(ProtocoloEntrega, AnAmountThatIsNotANumberStopsThePrintoutNamingTheTag) {
    // The scripted message must be shown, with the critical icon, naming the bad value and its
    // tag.
    kvo::test::ScriptedMessages msgs;
    msgs.expect(QString::fromUtf8("O protocolo não pode ser impresso: o valor \"12,3x\" da tag \"comp\" não é um número."));
    // The first receipt is fine, but the second's bad comp fails the whole printout.
    const Impresso i = imprimir({aceito(), aceito({{"comp", "12,3x"}}, {"comp"})});
    EXPECT_FALSE(i.ok);
    EXPECT_EQ(msgs.last().icone, Icone::Critico);
    // A refused receipt never reads the amounts.
    EXPECT_TRUE(imprimir({aceito({{"comp", "12,3x"}}, {"comp", "status"})}).ok);
    // An empty list of texts is a failure.
    EXPECT_FALSE(imprimir({}).ok);
}

TEST(ProtocoloEntrega, TextHelpers) {
    // Replaced text is not searched again, so "&amp;amp;" yields "&amp;". The match counts case,
    // and an empty search string leaves the text as it is.
    EXPECT_EQ(SubstituirTexto("a&amp;&amp;b", "&amp;", "&"), "a&&b");
    EXPECT_EQ(SubstituirTexto("&amp;amp;", "&amp;", "&"), "&amp;");  // goes on after what it put in
    EXPECT_EQ(SubstituirTexto("&AMP;", "&amp;", "&"), "&AMP;");      // case counts
    EXPECT_EQ(SubstituirTexto("abc", "", "x"), "abc");
    const struct {
        const char* texto;
        double valor;
    } numeros[] = {{"2", 2}, {" 3 mensagens", 3}, {"0", 0}, {"", 0}, {"dois", 0}, {"-1", -1}, {"1.5", 1.5}};
    for (const auto& n : numeros) EXPECT_EQ(ValorInicial(n.texto), n.valor) << n.texto;
}

TEST(ProtocoloEntrega, PdfReadsBackTheTexts) {
    ComposicaoRelatorio r;
    ASSERT_TRUE(ComporProtocoloEntrega(r, {aceito({{"contrib", "A &amp; B &quot;C&quot;"}}, {"contrib"})}));
    // Optional and outside the checks: the result of this export is not asserted.
    if (const QString destino = qEnvironmentVariable("KVO_GUARDAR_PROTOCOLO"); !destino.isEmpty()) {
        // KVO_GUARDAR_PROTOCOLO=<file> keeps an accepted and a refused page to look at.
        ComposicaoRelatorio ambos;
        ComporProtocoloEntrega(ambos, {aceito({{"msgcount", "1"}, {"msgid", "M1"}, {"msgdesc", "Mensagem"}}),
                                       "<status>ERRO</status><msgcount>1</msgcount><msgid>9</msgid><msgdesc>Aviso</msgdesc>"
                                       "<errors><error><errid>1</errid><errdesc>Erro um</errdesc></error>"
                                       "<error><errid>2</errid><errdesc>Erro dois</errdesc></error></errors>"});
        exportarPdf(ambos.vpRelatorio(), destino);
    }
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("protocolo.pdf");
    QString erro;
    ASSERT_TRUE(exportarPdf(r.vpRelatorio(), pdf, &erro)) << erro.toStdString();
    QProcess p;
    // Needs pdftotext on the PATH. If it cannot start, waitForFinished returns false and the
    // assertion stops the test.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so one form feed means one page.
    EXPECT_EQ(texto.count(QChar('\f')), 1) << "one page";
    // The entities in the contributor name must read back as plain characters, and the derived
    // amount as R$ 1.000,00.
    for (const char* esperado : {"Recibo de Entrega da Quarvelo", "Contribuinte: A & B \"C\"", "Resumo da Declaração",
                                 "ISS Próprio a Recolher", "R$ 1.000,00", "Prefeitura do Orvalina"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
}
