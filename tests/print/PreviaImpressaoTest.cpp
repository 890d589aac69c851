// The preview paints the pages in view, and only those, from the document
// as recorded.

#include "platform/DocumentoImpressao.h"
#include "platform/ui/BarraPrevia.h"
#include "platform/ui/PreviaImpressao.h"

#include <QAction>
#include <QImage>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kvo;

namespace {

constexpr int kPaginas = 200;
constexpr int kPaginaEscura = 150;

// Pages with a line of text each; one of them is covered by a black box, so
// what the preview shows can be told from its pixels.
void montar(DocumentoImpressao& doc) {
    doc.iniciarDocumento();
    for (int i = 1; i <= kPaginas; ++i) {
        if (i > 1) doc.novaPagina();
        doc.paragrafo(QStringLiteral("Página %1").arg(i));
        if (i == kPaginaEscura) {
            doc.definirCorPincel(Qt::black);
            doc.retangulo(0, 0, doc.larguraPagina(), doc.alturaPagina());
            doc.definirCorPincel(QColor());
        }
    }
    doc.finalizarDocumento();
}

// Paints the preview as the screen would and answers the colour at the
// middle of its view.
QColor mostrar(PreviaImpressao& previa) {
    const QImage imagem = previa.viewport()->grab().toImage();
    return imagem.pixelColor(imagem.width() / 2, imagem.height() / 2);
}

}  // namespace

TEST(PreviaImpressao, PaintsOnlyThePagesInViewAtEachZoom) {
    DocumentoImpressao doc;
    montar(doc);
    ASSERT_EQ(doc.numeroPaginas(), kPaginas);
    PreviaImpressao previa;
    previa.resize(1200, 600);  // two pages side by side fill the height
    previa.show();
    previa.definirDocumento(&doc);
    EXPECT_EQ(previa.numeroPaginas(), kPaginas);
    EXPECT_EQ(previa.paginaAtual(), 1);

    // Whole page: the first page alone, white.
    qint64 antes = previa.paginasDesenhadas();
    EXPECT_EQ(mostrar(previa), QColor(Qt::white));
    EXPECT_EQ(previa.paginasDesenhadas() - antes, 1);

    // Going to a page paints that one: the dark page is at the middle.
    previa.irParaPagina(kPaginaEscura);
    EXPECT_EQ(previa.paginaAtual(), kPaginaEscura);
    antes = previa.paginasDesenhadas();
    EXPECT_EQ(mostrar(previa), QColor(Qt::black));
    EXPECT_EQ(previa.paginasDesenhadas() - antes, 1);

    // Beyond the ends the page stays within the document.
    previa.irParaPagina(kPaginas + 5);
    EXPECT_EQ(previa.paginaAtual(), kPaginas);
    previa.irParaPagina(0);
    EXPECT_EQ(previa.paginaAtual(), 1);

    // Two pages side by side: two painted.
    previa.definirModo(PreviaImpressao::Modo::DuasPaginas);
    previa.ajustarPagina();
    antes = previa.paginasDesenhadas();
    mostrar(previa);
    EXPECT_EQ(previa.paginasDesenhadas() - antes, 2);

    // The page width: the page is wider on screen, still one row or two in view.
    previa.definirModo(PreviaImpressao::Modo::PaginaUnica);
    const double inteira = previa.escala();
    previa.ajustarLargura();
    EXPECT_GT(previa.escala(), inteira);
    antes = previa.paginasDesenhadas();
    mostrar(previa);
    EXPECT_GE(previa.paginasDesenhadas() - antes, 1);
    EXPECT_LE(previa.paginasDesenhadas() - antes, 2);

    // Thumbnails: the rows in view, a small part of the document.
    previa.definirModo(PreviaImpressao::Modo::Miniaturas);
    previa.irParaPagina(kPaginaEscura);
    antes = previa.paginasDesenhadas();
    mostrar(previa);
    const qint64 miniaturas = previa.paginasDesenhadas() - antes;
    EXPECT_GT(miniaturas, 2);
    EXPECT_LT(miniaturas, 40);
}

TEST(PreviaImpressao, WithoutADocumentShowsNothingAndPaintsNoPage) {
    PreviaImpressao previa;
    previa.resize(400, 300);
    previa.show();
    EXPECT_EQ(previa.numeroPaginas(), 0);
    EXPECT_EQ(previa.paginaAtual(), 0);
    previa.irParaPagina(3);
    mostrar(previa);
    EXPECT_EQ(previa.paginasDesenhadas(), 0);
    DocumentoImpressao vazio;
    previa.definirDocumento(&vazio);
    mostrar(previa);
    EXPECT_EQ(previa.paginasDesenhadas(), 0);
}

// Each button of the bar does to the preview what its caption says; the print
// button runs what the window gave it.
TEST(BarraPrevia, ButtonsZoomPageAndPrint) {
    DocumentoImpressao doc;
    montar(doc);
    PreviaImpressao previa;
    int impressoes = 0;
    QToolBar* barra = criarBarraPrevia(previa, [&] { ++impressoes; }, &previa);
    previa.resize(1200, 600);
    previa.show();
    previa.definirDocumento(&doc);
    const double inteira = previa.escala();
    using Modo = PreviaImpressao::Modo;
    const struct {
        const char* acao;
        Modo modo;
        int pagina;      // the page at the top after the button
        int escala;      // the zoom against the whole page: -1 smaller, 0 same, 1 larger
    } casos[] = {
        {"acaoProximaPagina", Modo::PaginaUnica, 2, 0},
        {"acaoProximaPagina", Modo::PaginaUnica, 3, 0},
        {"acaoPaginaAnterior", Modo::PaginaUnica, 2, 0},
        {"acaoLarguraPagina", Modo::PaginaUnica, 2, 1},
        {"acaoDuasPaginas", Modo::DuasPaginas, 2, 0},  // the height limits both
        {"acaoMiniaturas", Modo::Miniaturas, 2, -1},
        {"acaoPaginaInteira", Modo::PaginaUnica, 2, 0},
    };
    for (const auto& c : casos) {
        auto* a = barra->findChild<QAction*>(c.acao);
        ASSERT_NE(a, nullptr) << c.acao;
        a->trigger();
        EXPECT_EQ(previa.modo(), c.modo) << c.acao;
        EXPECT_EQ(previa.paginaAtual(), c.pagina) << c.acao;
        const int comparada = previa.escala() > inteira + 1e-9 ? 1 : previa.escala() < inteira - 1e-9 ? -1 : 0;
        EXPECT_EQ(comparada, c.escala) << c.acao;
    }
    previa.irParaPagina(1);
    barra->findChild<QAction*>("acaoPaginaAnterior")->trigger();
    EXPECT_EQ(previa.paginaAtual(), 1) << "no page before the first";
    EXPECT_EQ(impressoes, 0);
    barra->findChild<QAction*>("acaoImprimir")->trigger();
    EXPECT_EQ(impressoes, 1);
}
