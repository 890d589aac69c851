/*
 * Checks the page model built by DocumentoImpressao without rendering it: each test lays out
 * content and then inspects the items recorded per page (texts, rectangles, lines, figures) and
 * their positions in twips. Expected positions are derived from the fontes helpers (alturaLinha,
 * larguraTexto, quebrarLinhas), which map Windows font names to the metric-compatible Liberation
 * families. Page-start and document-end callbacks are used for repeated headers and page
 * numbering. The table tests cover column formats, cell settings by range, spans, shading and page
 * breaks. The last tests check that items drawn alike share their detalhes storage and that equal
 * texts share their characters.
 */
#include "core/rules/Relatorio.h"
#include "platform/DocumentoImpressao.h"

#include <QFontInfo>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

using namespace kvo;

namespace {

// Returns pointers into p.itens, so they are valid only while the page is not changed. They come
// in drawing order.
std::vector<const ItemImpressao*> textosDe(const PaginaImpressao& p) {
    std::vector<const ItemImpressao*> t;
    for (const ItemImpressao& i : p.itens)
        if (i.tipo == ItemImpressao::Tipo::Texto) t.push_back(&i);
    return t;
}

// A report page header, as the report window draws it on every page.
void cabecalhoRelatorio(DocumentoImpressao& doc) {
    doc.definirMargemEsquerda(250);
    doc.definirMargemSuperior(310);
    // With zero paragraph spacing, lines stack at exactly their line height, which the position
    // arithmetic in the tests assumes.
    doc.definirEspacamentoParagrafo(0);
    doc.definirFonteNegrito(true);
    doc.definirFonteNome("Arial");
    doc.definirFonteTamanho(12);
    // This blank first line pushes "KVO - QUARVELO" down by one Arial 12 bold line height.
    doc.paragrafo("");
    doc.paragrafo("KVO - QUARVELO");
    doc.paragrafo("");
    doc.definirAlinhamento(Alinhamento::CentroTopo);
    doc.paragrafo("Notas Fiscais Utilizadas");
    // After the reset, the blank line that follows is one Arial 8 line tall, as the positions
    // checked later show.
    RedefinirRelatorio(doc);
    doc.paragrafo("");
}

}  // namespace

TEST(FontesImpressao, WindowsNamesUseTheirMetricCompatibleFonts) {
    const std::pair<const char*, const char*> casos[] = {
        {"Arial", "Liberation Sans"},
        {"ARIAL", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    // Each case needs the Liberation family installed; the second check reports which family is
    // absent.
    for (const auto& [nome, familia] : casos) {
        EXPECT_EQ(fontes::familiaReal(nome), familia);
        EXPECT_EQ(QFontInfo(fontes::fonteQt({nome, 8})).family(), familia) << "font not installed: " << familia;
    }
    // Arial's advance widths: M is 1706/2048 em, i 455/2048; at 12 pt an em is 240 twips.
    const FonteImpressao arial12{"Arial", 12};
    // Worked example: 10 × 1706/2048 × 240 ≈ 1999.2 twips for the M run, and 10 × 455/2048 × 240 ≈
    // 533.2 for the i run, each within 2 twips.
    EXPECT_NEAR(fontes::larguraTexto(arial12, "MMMMMMMMMM"), 10 * 1706.0 / 2048 * 240, 2);
    EXPECT_NEAR(fontes::larguraTexto(arial12, "iiiiiiiiii"), 10 * 455.0 / 2048 * 240, 2);
    // Courier New is monospaced at 1229/2048 em.
    EXPECT_NEAR(fontes::larguraTexto({"Courier New", 10}, "0123456789"), 10 * 1229.0 / 2048 * 200, 2);
    // Line height of Arial: ascent 1854 + descent 434 + gap 67 per 2048 em.
    EXPECT_NEAR(fontes::alturaLinha({"Arial", 8}), (1854.0 + 434 + 67) / 2048 * 160, 2);
}

TEST(DocumentoImpressao, ParagraphsAndTextsFlowFromTheMargins) {
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    cabecalhoRelatorio(doc);
    // h12 is the bold Arial 12 line height of the header; h8 is the default Arial 8 line height of
    // the body.
    const double h12 = fontes::alturaLinha({"Arial", 12, true});
    const double h8 = fontes::alturaLinha({"Arial", 8});

    // A text, another continuing the line, and a right-aligned one on it.
    doc.definirFonteNegrito(true);
    doc.texto("Data da Emissão: ");
    doc.definirFonteNegrito(false);
    doc.texto("14/12/2026");
    // A right-aligned text placed on the line already begun ends at the right margin instead of
    // following the date.
    doc.definirAlinhamento(Alinhamento::DireitaTopo);
    doc.texto("1ª VIA, ao Contribuinte Substituído");
    doc.paragrafo("");
    doc.definirAlinhamento(Alinhamento::EsquerdaTopo);
    // The CR LF pair splits the paragraph into two text items, one h8 below the other.
    doc.paragrafo("Linha um\r\nLinha dois");

    const PaginaImpressao& p = doc.pagina(1);
    EXPECT_EQ(p.textos(), (QStringList{"KVO - QUARVELO", "Notas Fiscais Utilizadas", "Data da Emissão: ", "14/12/2026",
                                       "1ª VIA, ao Contribuinte Substituído", "Linha um", "Linha dois"}));
    const ItemImpressao* kvo = p.procurarTexto("KVO - QUARVELO");
    EXPECT_DOUBLE_EQ(kvo->area.left(), 250);
    EXPECT_NEAR(kvo->area.top(), 310 + h12, 0.01);  // under the blank first line
    EXPECT_EQ(kvo->fonte(), (FonteImpressao{"Arial", 12, true}));
    EXPECT_EQ(kvo->familia(), "Liberation Sans");

    const ItemImpressao* titulo = p.procurarTexto("Notas Fiscais Utilizadas");
    const double direita = doc.larguraPagina() - doc.margemDireita();
    EXPECT_NEAR(titulo->area.center().x(), (250 + direita) / 2, 0.01);
    // The title sits under three Arial 12 lines: blank, "KVO - QUARVELO", blank.
    EXPECT_NEAR(titulo->area.top(), 310 + 3 * h12, 0.01);

    const ItemImpressao* rotulo = p.procurarTexto("Data da Emissão: ");
    const ItemImpressao* data = p.procurarTexto("14/12/2026");
    const ItemImpressao* via = p.procurarTexto("1ª VIA, ao Contribuinte Substituído");
    // Worked example: the title line (h12) and the blank Arial 8 line put the label at 310 + 4 ×
    // h12 + h8.
    EXPECT_NEAR(rotulo->area.top(), 310 + 4 * h12 + h8, 0.01);  // after the blank line in Arial 8
    EXPECT_TRUE(rotulo->fonte().negrito);
    EXPECT_FALSE(data->fonte().negrito);
    EXPECT_NEAR(data->area.left(), rotulo->area.right(), 0.01);
    EXPECT_EQ(data->area.top(), rotulo->area.top());
    EXPECT_NEAR(via->area.right(), direita, 0.01);
    EXPECT_EQ(via->area.top(), rotulo->area.top());

    const ItemImpressao* um = p.procurarTexto("Linha um");
    const ItemImpressao* dois = p.procurarTexto("Linha dois");
    EXPECT_NEAR(um->area.top(), rotulo->area.top() + h8, 0.01);
    EXPECT_NEAR(dois->area.top(), um->area.top() + h8, 0.01);
    // After the last paragraph, the position rests one line below it and at the left margin.
    EXPECT_NEAR(doc.posicaoY(), dois->area.top() + h8, 0.01);
    EXPECT_DOUBLE_EQ(doc.posicaoX(), 250);
}

TEST(DocumentoImpressao, LongParagraphWrapsBetweenTheMarginsAndTabsMoveToStops) {
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    doc.definirMargemEsquerda(250);
    // The right margin is measured from the page's right edge, so text must end by larguraPagina()
    // − 6000.
    doc.definirMargemDireita(6000);  // a narrow column
    doc.paragrafo("VÁLIDO SOMENTE SE AUTENTICADO MECANICAMENTE POR BANCO AUTORIZADO");
    const auto t = textosDe(doc.pagina(1));
    ASSERT_GT(t.size(), 1u);
    for (const ItemImpressao* i : t) {
        EXPECT_DOUBLE_EQ(i->area.left(), 250);
        EXPECT_LE(i->area.right(), doc.larguraPagina() - 6000 + 0.01);
    }
    // Joining with single spaces gives back the original, so each break consumed exactly one space
    // and no word was split.
    EXPECT_EQ(doc.pagina(1).textos().join(" "), "VÁLIDO SOMENTE SE AUTENTICADO MECANICAMENTE POR BANCO AUTORIZADO");

    doc.paragrafo("\tPrefeitura do Orvalina ");
    // The tab moves the text to the first stop, 720 twips from the left margin. The tab character
    // is not kept in the item.
    EXPECT_DOUBLE_EQ(doc.pagina(1).procurarTexto("Prefeitura do Orvalina ")->area.left(), 250 + 720);
}

TEST(DocumentoImpressao, OverflowBreaksThePageAndEveryPageGetsItsHeader) {
    DocumentoImpressao doc;
    int paginasIniciadas = 0;
    // The callback runs for each page, the first included, so it counts exactly the pages begun.
    doc.definirAoIniciarPagina([&] {
        ++paginasIniciadas;
        cabecalhoRelatorio(doc);
    });
    doc.iniciarDocumento();
    for (int i = 1; i <= 120; ++i) doc.paragrafo(QString("Linha %1").arg(i));
    doc.finalizarDocumento();

    ASSERT_GE(doc.numeroPaginas(), 2);
    EXPECT_EQ(paginasIniciadas, doc.numeroPaginas());
    const double limite = doc.alturaPagina() - doc.margemInferior();
    int proxima = 1;
    for (int n = 1; n <= doc.numeroPaginas(); ++n) {
        const PaginaImpressao& p = doc.pagina(n);
        // Blank paragraphs leave no text item, so the header's first two texts lead every page.
        EXPECT_EQ(p.textos().mid(0, 2), (QStringList{"KVO - QUARVELO", "Notas Fiscais Utilizadas"})) << n;
        const auto t = textosDe(p);
        // The body continues under the header, in order, none past the bottom margin.
        EXPECT_GT(t.at(2)->area.top(), p.procurarTexto("Notas Fiscais Utilizadas")->area.bottom());
        for (size_t k = 2; k < t.size(); ++k) {
            EXPECT_EQ(t[k]->texto, QString("Linha %1").arg(proxima++));
            EXPECT_LE(t[k]->area.bottom(), limite + 0.01);
        }
    }
    // Reaching 121 means all 120 lines appeared exactly once, in order, across the pages.
    EXPECT_EQ(proxima, 121);
}

TEST(DocumentoImpressao, TableCellsTakeTheirColumnsAlignmentsSpansAndSettings) {
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    doc.definirMargemEsquerda(400);
    doc.definirMargemSuperior(310);
    doc.definirBordaTabela(BordaTabela::CaixaColunas);
    doc.iniciarTabela();
    // "^" centres a column. The last argument is the shade applied to the body rows.
    doc.adicionarTabela("<+1200|>+900|^1500", "Emissão|Valor|Situação", {{"01/05/2012", "1.234,50", "ISS Próprio"}},
                        QColor(0xF0, 0xF0, 0xF0));
    // Grows the body to three rows, which are then filled cell by cell.
    doc.tabela(PropriedadeCelula::Linhas, 3);
    doc.celula(PropriedadeCelula::Texto, 2, 1, "02/05/2012");
    doc.celula(PropriedadeCelula::Texto, 3, 1, "Total");
    doc.celula(PropriedadeCelula::ExpandirColunas, 3, 1, 2);
    doc.celula(PropriedadeCelula::Alinhamento, 3, 1, QVariant::fromValue(Alinhamento::CentroMeio));
    doc.celula(PropriedadeCelula::FonteNegrito, 3, DocumentoImpressao::kTodas, true);
    // Row range 0 to 0 across all columns, so only the caption row gets size 6.
    doc.celula(PropriedadeCelula::FonteTamanho, 0, DocumentoImpressao::kTodas, 0, DocumentoImpressao::kTodas, 6);
    doc.celula(PropriedadeCelula::CorFundo, 2, 2, 3, 3, QColor(Qt::yellow));
    doc.finalizarTabela();

    const PaginaImpressao& p = doc.pagina(1);
    EXPECT_EQ(p.textos(), (QStringList{"Emissão", "Valor", "Situação", "01/05/2012", "1.234,50", "ISS Próprio",
                                       "02/05/2012", "Total"}));
    const ItemImpressao* emissao = p.procurarTexto("Emissão");
    const ItemImpressao* valor = p.procurarTexto("1.234,50");
    const ItemImpressao* situacao = p.procurarTexto("ISS Próprio");
    const ItemImpressao* total = p.procurarTexto("Total");
    // Cells pad their text 60 twips horizontally and 30 vertically: 400 + 60 and 310 + 30.
    EXPECT_DOUBLE_EQ(emissao->area.left(), 400 + 60);
    EXPECT_DOUBLE_EQ(emissao->area.top(), 310 + 30);
    EXPECT_EQ(emissao->fonte().tamanho, 6);                   // caption row setting
    // Columns 1 and 2 end at 400 + 1200 + 900 = 2500, and the padding leaves the text ending at
    // 2440.
    EXPECT_NEAR(valor->area.right(), 400 + 2100 - 60, 0.01);  // right-aligned column
    EXPECT_NEAR(situacao->area.center().x(), 400 + 2100 + 750, 0.01);
    // The spanned cell covers 1200 + 900 = 2100 twips, so its centre is at 400 + 1050.
    EXPECT_NEAR(total->area.center().x(), 400 + 1050, 0.01);  // spans columns 1 and 2, centred
    EXPECT_TRUE(total->fonte().negrito);
    EXPECT_FALSE(valor->fonte().negrito);

    // Shades: the body shade, overridden in rows 2 and 3 of columns 2 to 3.
    int cinza = 0, amarelo = 0;
    for (const ItemImpressao& i : p.itens) {
        if (i.tipo != ItemImpressao::Tipo::Retangulo) continue;
        if (i.preenchimento() == QColor(0xF0, 0xF0, 0xF0)) ++cinza;
        if (i.preenchimento() == QColor(Qt::yellow)) ++amarelo;
    }
    // Worked count: the three cells of row 1 plus column 1 of rows 2 and 3 give 5 grey cells.
    EXPECT_EQ(cinza, 5);    // row 1 (3 cells), column 1 of rows 2 and 3
    EXPECT_EQ(amarelo, 3);  // row 2 columns 2 and 3, row 3 column 3 (row 3's spanned cell starts in column 1)

    // Outer box with column rules; the spanned cell has no rule between
    // columns 1 and 2: the rule there runs through the caption row and body
    // rows 1 and 2 (one line) and stops where row 3 begins.
    std::vector<QLineF> em1600;
    for (const ItemImpressao& i : p.itens)
        if (i.tipo == ItemImpressao::Tipo::Linha && i.linha().x1() == 1600 && i.linha().x2() == 1600)
            em1600.push_back(i.linha());
    ASSERT_EQ(em1600.size(), 1u);
    EXPECT_DOUBLE_EQ(em1600[0].y1(), 310);
    EXPECT_GT(em1600[0].y2(), p.procurarTexto("02/05/2012")->area.bottom());
    EXPECT_LT(em1600[0].y2(), total->area.top());
    // The row's lower padding matches the upper 30 twips, so the position ends 30 below the text.
    EXPECT_NEAR(doc.posicaoY(), total->area.bottom() + 30, 0.01);  // centred in its row
    EXPECT_DOUBLE_EQ(doc.posicaoX(), 400);
}

TEST(DocumentoImpressao, LongTableContinuesOnNewPagesUnderItsCaptionRow) {
    DocumentoImpressao doc;
    doc.definirAoIniciarPagina([&] { cabecalhoRelatorio(doc); });
    doc.iniciarDocumento();
    doc.definirBordaTabela(BordaTabela::ColunasSuperiorInferior);
    doc.iniciarTabela();
    doc.adicionarTabela("<+1200|>+1800", "Número|Valor");
    doc.tabela(PropriedadeCelula::Linhas, 150);
    for (int r = 1; r <= 150; ++r) {
        doc.celula(PropriedadeCelula::Texto, r, 1, QString::number(r));
        doc.celula(PropriedadeCelula::Texto, r, 2, QString("%1,00").arg(r * 10));
    }
    doc.finalizarTabela();
    doc.paragrafo("Fim");
    doc.finalizarDocumento();

    ASSERT_GE(doc.numeroPaginas(), 3);
    const double limite = doc.alturaPagina() - doc.margemInferior();
    int esperado = 1;
    for (int n = 1; n <= doc.numeroPaginas(); ++n) {
        const PaginaImpressao& p = doc.pagina(n);
        const QStringList t = p.textos();
        // Every page repeats the table's caption row right under the page header.
        EXPECT_EQ(t.mid(0, 4), (QStringList{"KVO - QUARVELO", "Notas Fiscais Utilizadas", "Número", "Valor"})) << n;
        for (const ItemImpressao& i : p.itens) {
            // Of the size-8 texts, only row numbers pass this filter: the captions and "Fim" are
            // named, and every value contains a comma.
            if (i.tipo == ItemImpressao::Tipo::Texto && i.fonte().tamanho == 8 && i.texto != "Número" &&
                i.texto != "Valor" && i.texto != "Fim" && !i.texto.contains(',')) {
                EXPECT_EQ(i.texto, QString::number(esperado++));
            }
            // A line's geometry is kept in linha() rather than area, so lines are left out of this
            // check.
            if (i.tipo != ItemImpressao::Tipo::Linha) EXPECT_LE(i.area.bottom(), limite + 0.01);
        }
    }
    EXPECT_EQ(esperado, 151);
    const PaginaImpressao& ultima = doc.pagina(doc.numeroPaginas());
    EXPECT_GT(ultima.procurarTexto("Fim")->area.top(), ultima.procurarTexto("150")->area.bottom());
}

TEST(DocumentoImpressao, OverlayNumbersFinishedPagesAndHeadersCountThem) {
    DocumentoImpressao doc;
    // Runs inside finalizarDocumento, once all pages exist, and writes into each finished page
    // through an overlay. With n = 4, pages 1 and 2 get 1 and 2, and pages 3 and 4 get i − 2, that
    // is 1 and 2 again.
    doc.definirAoFinalizarDocumento([&] {
        const int n = doc.numeroPaginas();
        doc.definirFonteTamanho(8);
        doc.definirAlinhamento(Alinhamento::CentroTopo);
        for (int i = 1; i <= n; ++i) {
            doc.abrirSobreposicao(i);
            doc.definirPosicaoY(doc.alturaPagina() - doc.margemInferior() - 200);
            doc.paragrafo(QString::number(i <= n / 2 ? i : i - n / 2));
            doc.fecharSobreposicao();
        }
    });
    // %d takes the page number. A page uses the header in force when it began, so clearing it
    // before page 3 affects only pages 3 and 4.
    doc.definirCabecalho("|Página %d|");
    doc.iniciarDocumento();
    doc.paragrafo("Via 1");
    doc.novaPagina();
    doc.paragrafo("Anexo 1");
    doc.definirCabecalho("");
    doc.novaPagina();
    doc.paragrafo("Via 2");
    doc.novaPagina();
    doc.paragrafo("Anexo 2");
    doc.finalizarDocumento();

    ASSERT_EQ(doc.numeroPaginas(), 4);
    const QStringList numeros = {"1", "2", "1", "2"};
    for (int n = 1; n <= 4; ++n) {
        const ItemImpressao* numero = doc.pagina(n).procurarTexto(numeros.at(n - 1));
        ASSERT_NE(numero, nullptr) << n;
        EXPECT_DOUBLE_EQ(numero->area.top(), doc.alturaPagina() - doc.margemInferior() - 200);
        EXPECT_NEAR(numero->area.center().x(), (doc.margemEsquerda() + doc.larguraPagina() - doc.margemDireita()) / 2,
                    0.01);
    }
    EXPECT_NE(doc.pagina(1).procurarTexto("Página 1"), nullptr);
    EXPECT_NE(doc.pagina(2).procurarTexto("Página 2"), nullptr);
    // Each page keeps the header in force when it began.
    for (int n = 3; n <= 4; ++n)
        for (const QString& t : doc.pagina(n).textos()) EXPECT_FALSE(t.startsWith("Página")) << n;
}

TEST(DocumentoImpressao, OrientationMarginsTextBoxAndSymbolFont) {
    DocumentoImpressao doc;
    doc.definirOrientacao(Orientacao::Paisagem);
    // In landscape the width and height are the A4 twip dimensions, swapped.
    EXPECT_EQ(doc.larguraPagina(), 16838);
    EXPECT_EQ(doc.alturaPagina(), 11906);
    doc.iniciarDocumento();
    doc.definirMargemSuperior(2000);
    doc.definirMargemEsquerda(400);
    doc.paragrafo("Primeira");
    EXPECT_EQ(doc.pagina(1).procurarTexto("Primeira")->area.topLeft(), QPointF(400, 2000));

    doc.definirFonte({"Courier New", 6, true});
    doc.definirAlinhamento(Alinhamento::CentroMeio);
    doc.definirCorPincel(QColor(0xE0, 0xE0, 0xE0));
    const double y = doc.posicaoY();
    // Left, top, width and height. The text centres at 850 + 545 and 5450 + 100.
    doc.caixaTexto("81660000001-0", 850, 5450, 1090, 200);
    EXPECT_EQ(doc.posicaoY(), y);  // a text box does not move the position
    const ItemImpressao* linha = doc.pagina(1).procurarTexto("81660000001-0");
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->familia(), "Liberation Mono");
    EXPECT_NEAR(linha->area.center().x(), 850 + 545, 0.01);
    EXPECT_NEAR(linha->area.center().y(), 5450 + 100, 0.01);
    // Item 0 is "Primeira". The box's fill is recorded before its text, at index 1.
    const ItemImpressao& fundo = doc.pagina(1).itens.at(1);
    EXPECT_EQ(fundo.tipo, ItemImpressao::Tipo::Retangulo);
    EXPECT_EQ(fundo.area, QRectF(850, 5450, 1090, 200));
    EXPECT_EQ(fundo.preenchimento(), QColor(0xE0, 0xE0, 0xE0));

    doc.definirFonte({"Symbol", 6});
    doc.definirAlinhamento(Alinhamento::EsquerdaTopo);
    // The stored text is the Symbol code mapped to its Unicode character, not the code given.
    doc.texto(QString(QChar(0xDD)));
    EXPECT_EQ(doc.pagina(1).textos().last(), QString(QChar(0x21D1)));  // the upward double arrow
}

TEST(DocumentoImpressao, PicturesLinesBoxesAndSpacingUseTheCurrentSettings) {
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    doc.definirMargemSuperior(310);
    QPicture emblema;
    {
        QPainter p(&emblema);
        p.drawEllipse(QRectF(0, 0, 100, 100));
    }
    // Corner coordinates again, so the area is 600 by 600.
    doc.figura(emblema, 250, 350, 850, 950);
    doc.definirLarguraCaneta(15);
    doc.definirCorPincel(QColor(0xF0, 0xF0, 0xF0));
    doc.retangulo(1000, 1000, 2000, 1500);
    doc.linha(250, 1600, 11596, 1600);
    doc.definirEspacamentoParagrafo(100);
    doc.paragrafo("um");
    doc.paragrafo("dois");

    const auto& itens = doc.pagina(1).itens;
    // The five items, in order: figure, rectangle, line and the two paragraphs.
    ASSERT_EQ(itens.size(), 5u);
    EXPECT_EQ(itens[0].tipo, ItemImpressao::Tipo::Figura);
    EXPECT_EQ(itens[0].area, QRectF(250, 350, 600, 600));
    ASSERT_TRUE(itens[0].figura());
    EXPECT_FALSE(itens[0].figura()->desenho.isNull());
    EXPECT_EQ(itens[1].tipo, ItemImpressao::Tipo::Retangulo);
    EXPECT_EQ(itens[1].larguraCaneta(), 15);
    EXPECT_EQ(itens[1].preenchimento(), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(itens[2].linha(), QLineF(250, 1600, 11596, 1600));
    EXPECT_EQ(itens[2].larguraCaneta(), 15);
    const double h8 = fontes::alturaLinha({"Arial", 8});
    EXPECT_DOUBLE_EQ(itens[3].area.top(), 310);
    // The spacing is added after a paragraph, so the first stays at 310 and the second starts h8 +
    // 100 lower.
    EXPECT_NEAR(itens[4].area.top(), 310 + h8 + 100, 0.01);
}

// A long report holds an item for every text it draws: the texts drawn alike
// share one set of settings, and each text and shade keeps the colour, font
// and fill it was drawn with however the styles alternate.
TEST(DocumentoImpressao, ItemsDrawnAlikeShareTheirSettingsAndKeepTheirOwn) {
    struct Estilo {
        QColor cor;
        FonteImpressao fonte;
        QColor sombra;
    };
    std::vector<Estilo> estilos;
    // Ten styles: the red level varies, Courier New is used when e % 3 is 0, sizes run 8 to 11,
    // and even styles are bold. Only styles with e % 3 equal to 0 get a valid shade.
    for (int e = 0; e < 10; ++e)
        estilos.push_back({QColor(e * 20, 0, 0),
                           FonteImpressao{e % 3 ? "Arial" : "Courier New", 8.0 + e % 4, e % 2 == 0},
                           e % 3 ? QColor() : QColor(0xE0, 0xE0, e * 10)});
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    for (int volta = 0; volta < 2; ++volta)
        for (const Estilo& e : estilos) {
            doc.definirCorTexto(e.cor);
            doc.definirFonte(e.fonte);
            doc.definirCorPincel(e.sombra);
            for (int n = 0; n < 3; ++n) doc.caixaTexto("texto", 250, 250 + n * 300, 2000, 300);
        }

    const auto& itens = doc.pagina(1).itens;
    size_t k = 0;
    for (int volta = 0; volta < 2; ++volta)
        for (const Estilo& e : estilos) {
            const ItemImpressao* primeiro = nullptr;
            for (int n = 0; n < 3; ++n) {
                // An invalid brush colour draws no fill, so only shaded styles put a rectangle
                // before each text.
                if (e.sombra.isValid()) {
                    ASSERT_LT(k, itens.size());
                    EXPECT_EQ(itens[k].tipo, ItemImpressao::Tipo::Retangulo);
                    EXPECT_EQ(itens[k++].preenchimento(), e.sombra);
                }
                ASSERT_LT(k, itens.size());
                const ItemImpressao& t = itens[k++];
                EXPECT_EQ(t.tipo, ItemImpressao::Tipo::Texto);
                EXPECT_EQ(t.cor(), e.cor);
                EXPECT_EQ(t.fonte(), e.fonte);
                EXPECT_EQ(t.familia(), fontes::familiaReal(e.fonte.nome));
                EXPECT_DOUBLE_EQ(t.ascendente(), fontes::metricas(e.fonte).ascent());
                if (!primeiro) primeiro = &t;
                // The three texts of a style point to the same detalhes storage, that is, their
                // settings are shared.
                EXPECT_EQ(t.detalhes.data(), primeiro->detalhes.data()) << "style " << e.cor.red() << ", text " << n;
            }
        }
    // No items beyond those expected were recorded.
    EXPECT_EQ(k, itens.size());
}

// The rules of a long table stand at the same places page after page: rules
// drawn alike share one set of settings, and every rule keeps its own place,
// colour and width. Equal texts, whether handed over again or built anew,
// keep their characters once.
TEST(DocumentoImpressao, RulesDrawnAlikeAndEqualTextsAreKeptOnce) {
    struct Regra {
        QLineF linha;
        QColor cor;
        double largura;
    };
    // The first, third and fourth rules share a place but differ in colour or width, so each must
    // keep its own settings.
    const Regra regras[] = {{{100, 200, 5000, 200}, Qt::black, 6}, {{100, 900, 5000, 900}, Qt::black, 6},
                            {{100, 200, 5000, 200}, Qt::red, 6},   {{100, 200, 5000, 200}, Qt::black, 12},
                            {{300, 200, 300, 900}, Qt::black, 6}};
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    const QString repetido = QStringLiteral("12.345,67");
    for (int pagina = 1; pagina <= 3; ++pagina) {
        if (pagina > 1) doc.novaPagina();
        for (const Regra& r : regras) {
            doc.definirCorCaneta(r.cor);
            doc.definirLarguraCaneta(r.largura);
            doc.linha(r.linha.x1(), r.linha.y1(), r.linha.x2(), r.linha.y2());
        }
        doc.paragrafo(repetido);
        doc.paragrafo(QString::number(12) + QStringLiteral(".345,67"));
    }
    const auto& primeira = doc.pagina(1).itens;
    for (int pagina = 1; pagina <= 3; ++pagina) {
        const auto& itens = doc.pagina(pagina).itens;
        ASSERT_EQ(itens.size(), std::size(regras) + 2);
        for (size_t k = 0; k < std::size(regras); ++k) {
            EXPECT_EQ(itens[k].tipo, ItemImpressao::Tipo::Linha);
            EXPECT_EQ(itens[k].linha(), regras[k].linha) << pagina << " " << k;
            EXPECT_EQ(itens[k].cor(), regras[k].cor) << pagina << " " << k;
            EXPECT_EQ(itens[k].larguraCaneta(), regras[k].largura) << pagina << " " << k;
            // The same rule on a later page shares its settings with page 1. The inner loop checks
            // that different rules on one page do not share.
            EXPECT_EQ(itens[k].detalhes.data(), primeira[k].detalhes.data()) << pagina << " " << k;
            for (size_t j = 0; j < k; ++j) EXPECT_NE(itens[k].detalhes.data(), itens[j].detalhes.data());
        }
        const ItemImpressao& a = itens[std::size(regras)];
        const ItemImpressao& b = itens[std::size(regras) + 1];
        EXPECT_EQ(a.texto, "12.345,67");
        EXPECT_EQ(b.texto, "12.345,67");
        // A text built anew from pieces still shares the characters of the equal literal, within
        // the page and with page 1.
        EXPECT_EQ(a.texto.constData(), b.texto.constData());
        EXPECT_EQ(a.texto.constData(), primeira[std::size(regras)].texto.constData());
    }
}

// A text that wraps, handed over again row after row in columns of other
// widths and fonts, breaks in each cell as that cell's width and font break it.
TEST(DocumentoImpressao, RepeatedWrappedCellTextBreaksForEachCell) {
    const QString longo = QStringLiteral("Retido Inf. Movimento Econômico");
    const QString outro = QStringLiteral("Inf. Movimento Econômico");
    DocumentoImpressao doc;
    doc.iniciarDocumento();
    doc.iniciarTabela();
    doc.adicionarTabela("<+900|<+1500|<+4000");
    // A setting given before the body: body row 2, which is r == 1 in the loops below, gets a bold
    // second column.
    doc.celula(PropriedadeCelula::FonteNegrito, 2, 2, true);
    doc.iniciarCorpo();
    for (int r = 0; r < 4; ++r) {
        const QString& t = r == 2 ? outro : longo;
        doc.adicionarLinha({t, t, t});
    }
    doc.finalizarTabela();
    const FonteImpressao normal;
    const FonteImpressao negrito{"Arial", 8, true};
    QStringList esperado;
    for (int r = 0; r < 4; ++r) {
        const QString& t = r == 2 ? outro : longo;
        // Each cell's wrap width is its column width less 120, that is, 60 twips of padding on
        // each side.
        esperado << fontes::quebrarLinhas(normal, t, 900 - 120)
                 << fontes::quebrarLinhas(r == 1 ? negrito : normal, t, 1500 - 120)
                 << fontes::quebrarLinhas(normal, t, 4000 - 120);
    }
    // Makes sure the narrow column really wraps the long text into more than two lines, so the
    // comparison below is not trivially met.
    EXPECT_GT(fontes::quebrarLinhas(normal, longo, 780).size(), 2);
    EXPECT_EQ(doc.pagina(1).textos(), esperado);
}
