// A small document of every kind of content, written to PDF, to a printer
// and shown in the preview.

#include "core/rules/Relatorio.h"
#include "platform/DocumentoImpressao.h"
#include "platform/RenderizadorImpressao.h"
#include "platform/ui/PreviaImpressao.h"
#include "platform/ui/VisualizarImpressao.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QAction>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// The 44-digit run drawn as an Interleaved 2 of 5 bar code on the second page. The PDF test checks
// that it never appears as text.
const QString kCodigo = "81660000010099012342012050802011205000123001";

// Builds and finishes a two-page document with a title, a rule, a table, a hash line, a picture, a
// bar code and a shaded text box. It calls finalizarDocumento itself, so any export file and
// format must be set before calling it. The PDF tests read the file, or erroExportacao, as soon as
// this returns.
void montarDemonstracao(DocumentoImpressao& doc) {
    // Resets the settings to the report defaults before the first page begins.
    RedefinirRelatorio(doc);
    doc.iniciarDocumento();
    doc.definirMargemEsquerda(250);
    doc.definirMargemSuperior(310);
    doc.definirFonte({"Arial", 12, true});
    doc.definirAlinhamento(Alinhamento::CentroTopo);
    doc.paragrafo("Demonstração do Documento de Impressão");
    // Drops the bold 12-pt centred title settings, so the blank line and the rule below are placed
    // with the defaults again.
    RedefinirRelatorio(doc);
    doc.paragrafo("");
    doc.definirLarguraCaneta(6);
    // A horizontal rule at the current height, 6 twips wide, running from x 250 to the page width
    // less 310.
    doc.linha(250, doc.posicaoY(), doc.larguraPagina() - 310, doc.posicaoY());
    doc.paragrafo("");

    doc.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
    doc.iniciarTabela();
    // One column per "|" group: "<" is left-aligned, ">" right-aligned, and the number is the
    // width in twips. The caption row comes before the body rows.
    doc.adicionarTabela("<+1300|<+2400|>+1200|>+1800", "Emissão|Espécie de Documento|Número|Valor (R$)",
                        {{"02/05/2012", "Nota Fiscal de Serviço", "17", "1.234,50"},
                         {"15/05/2012", "Nota Fiscal Avulsa", "18", "99,90"}});
    // Row 0 is the caption row, so this makes all its cells bold even though the body has already
    // been given.
    doc.celula(PropriedadeCelula::FonteNegrito, 0, DocumentoImpressao::kTodas, true);
    doc.finalizarTabela();
    doc.paragrafo("");
    doc.definirFonteNegrito(true);
    doc.texto("Autenticação: ");
    // Continues the line of "Autenticação: " rather than starting a new one, so pdftotext reads
    // the label and the hash as one string.
    doc.texto(CalcularMD5("Ação Municipal"));
    doc.definirFonteNegrito(false);
    doc.paragrafo("");

    // Puts the emblem and the bar code on page 2. The PDF test relies on this when it splits the
    // text at form feeds.
    doc.novaPagina();
    QPicture emblema;
    {
        // The painter is scoped so that recording into the QPicture ends before the picture is
        // handed to figura.
        QPainter p(&emblema);
        p.setPen(QPen(Qt::darkBlue, 4));
        p.setBrush(QColor(0xE0, 0xE0, 0xF0));
        p.drawEllipse(QRectF(0, 0, 100, 100));
        p.drawLine(QLineF(50, 10, 50, 90));
    }
    // The four numbers are the left, top, right and bottom corners, giving a 600 by 600 box.
    doc.figura(emblema, 500, 250, 1100, 850);
    doc.definirMargemSuperior(2000);
    doc.definirFonte({"Arial", 7, true, true});
    doc.paragrafo("DOCUMENTO DE ARRECADAÇÃO MUNICIPAL - DAM");
    // Left, top, width and height of the area the bars fill.
    doc.codigoBarrasIntercalado2de5(kCodigo, 550, 2600, 5839, 737);
    doc.definirFonte({"Courier New", 6, true});
    doc.definirAlinhamento(Alinhamento::CentroMeio);
    doc.definirCorPincel(QColor(0xE0, 0xE0, 0xE0));
    // Text, left, top, width and height. The light brush fills the box behind the centred text.
    doc.caixaTexto("81660000010-9", 850, 3450, 1090, 200);
    doc.finalizarDocumento();
}

// Runs pdftotext with page layout kept, writing to standard output. If the tool does not finish
// within 30 seconds, or cannot be started, this returns an empty string, so the text assertions
// fail instead of hanging.
QString textoDoPdf(const QString& caminho) {
    QProcess p;
    p.start("pdftotext", {"-layout", caminho, "-"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void guardarParaInspecao(const QString& caminho) {
    // KVO_GUARDAR_DEMO=<file> keeps a copy of the demonstration PDF to look at.
    const QString destino = qEnvironmentVariable("KVO_GUARDAR_DEMO");
    if (!destino.isEmpty()) {
        // QFile::copy does not overwrite an existing file, hence the remove first.
        QFile::remove(destino);
        QFile::copy(caminho, destino);
    }
}

}  // namespace

TEST(Demonstracao, PdfOpensWithItsTextsOnTwoPages) {
    QTemporaryDir pasta;
    DocumentoImpressao doc;
    doc.definirArquivoExportacao(pasta.filePath("demo.pdf"));
    doc.definirFormatoExportacao(FormatoExportacao::Pdf);
    montarDemonstracao(doc);
    ASSERT_EQ(doc.numeroPaginas(), 2);
    EXPECT_TRUE(doc.erroExportacao().isEmpty()) << doc.erroExportacao().toStdString();
    guardarParaInspecao(pasta.filePath("demo.pdf"));

    const QString texto = textoDoPdf(pasta.filePath("demo.pdf"));
    for (const char* esperado :
         {"Demonstração do Documento de Impressão", "Espécie de Documento", "Nota Fiscal de Serviço", "1.234,50",
          "Autenticação: E56AA0F7D619E74E9CA1B33538580847", "DOCUMENTO DE ARRECADAÇÃO MUNICIPAL - DAM",
          "81660000010-9"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The page break: the bar-code page is the second one.
    const QStringList paginas = texto.split(QChar('\f'));
    // pdftotext also ends the last page with a form feed, so the split can yield an extra empty
    // piece. That is why the check is "at least 2".
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(paginas.at(1).contains("DAM"));
    EXPECT_FALSE(paginas.at(0).contains("DAM"));
    // The bar code is drawn, not written: no digit run of it in the text.
    EXPECT_FALSE(texto.contains(kCodigo));
}

// A failed export is reported through erroExportacao. Building the document still completes.
TEST(Demonstracao, ExportToAnUnwritablePlaceSaysWhy) {
    DocumentoImpressao doc;
    doc.definirArquivoExportacao("/nonexistent-folder/demo.pdf");
    doc.definirFormatoExportacao(FormatoExportacao::Pdf);
    montarDemonstracao(doc);
    EXPECT_FALSE(doc.erroExportacao().isEmpty());
}

TEST(Demonstracao, PrinterGetsThePages) {
    QTemporaryDir pasta;
    DocumentoImpressao doc;
    montarDemonstracao(doc);
    // The printer writes a PDF, so the printed pages can be read back with pdftotext.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath("impresso.pdf"));
    ASSERT_TRUE(imprimir(doc, impressora));
    const QString texto = textoDoPdf(pasta.filePath("impresso.pdf"));
    EXPECT_TRUE(texto.contains("Nota Fiscal Avulsa")) << texto.toStdString();
    // SkipEmptyParts drops the empty piece after the final form feed, leaving exactly the two
    // printed pages.
    EXPECT_EQ(texto.split(QChar('\f'), Qt::SkipEmptyParts).size(), 2);
}

TEST(Demonstracao, PreviewRunsThroughTheDialogServiceAndShowsEveryPage) {
    DocumentoImpressao doc;
    montarDemonstracao(doc);
    kvo::test::ScriptedDialogs dialogos;
    // Starts at -1 so the count check also fails if the dialog handler never runs.
    int paginasVistas = -1;
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "dlgVisualizarImpressao");
        auto* previa = d.findChild<PreviaImpressao*>();
        EXPECT_NE(previa, nullptr);
        if (previa) paginasVistas = previa->numeroPaginas();
        for (const char* acao : {"acaoPaginaInteira", "acaoLarguraPagina", "acaoDuasPaginas", "acaoMiniaturas",
                                 "acaoPaginaAnterior", "acaoProximaPagina", "acaoImprimir"})
            EXPECT_NE(d.findChild<QAction*>(acao), nullptr) << acao;
        // The handler stands in for the dialog's run. Its result, Rejected, is what visualizar is
        // expected to return.
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(visualizar(doc), QDialog::Rejected);
    EXPECT_EQ(paginasVistas, 2);
}
