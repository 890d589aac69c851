/*
 * Lays a document's pages out as a grid of rows and columns in a scroll area and paints only the
 * pages that the repaint area crosses. recalcular derives the zoom from the mode, the fit and the
 * viewport size, sets both scroll bars to the content's size, and keeps the current page at the
 * top. It runs on each change of document, mode, fit or size. irParaPagina scrolls to the current
 * page; a scroll by the user makes rolou derive the page back from the vertical position, and
 * m_posicionando keeps the two from feeding each other.
 */
#include "platform/ui/PreviaImpressao.h"

#include "platform/DocumentoImpressao.h"
#include "platform/RenderizadorImpressao.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kvo {

namespace {
constexpr int kEspaco = 12;                 // pixels around and between pages
// A thumbnail's scale is this width divided by the page width, whatever the window size.
constexpr double kLarguraMiniatura = 160;   // pixels across a thumbnail
constexpr double kEscalaMinima = 0.002;     // a page never shrinks to nothing
}  // namespace

PreviaImpressao::PreviaImpressao(QWidget* pai) : QAbstractScrollArea(pai) {
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // Only the vertical bar updates the current page: the page follows the row, and horizontal
    // scrolling never changes it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { rolou(); });
}

void PreviaImpressao::definirDocumento(const DocumentoImpressao* doc) {
    m_doc = doc;
    // A new document starts at page 1 before recalcular runs, so recalcular's last step scrolls to
    // its top.
    m_paginaAtual = numeroPaginas() > 0 ? 1 : 0;
    recalcular();
    viewport()->update();
}

int PreviaImpressao::numeroPaginas() const { return m_doc ? m_doc->numeroPaginas() : 0; }

QPageLayout::Orientation PreviaImpressao::orientacao() const {
    return m_doc && m_doc->orientacao() == Orientacao::Paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void PreviaImpressao::definirModo(Modo modo) {
    m_modo = modo;
    recalcular();
    viewport()->update();
}

void PreviaImpressao::ajustarPagina() {
    m_ajuste = Ajuste::Pagina;
    recalcular();
    viewport()->update();
}

void PreviaImpressao::ajustarLargura() {
    m_ajuste = Ajuste::Largura;
    recalcular();
    viewport()->update();
}

int PreviaImpressao::colunas() const {
    switch (m_modo) {
    case Modo::PaginaUnica: return 1;
    case Modo::DuasPaginas: return 2;
    case Modo::Miniaturas: break;
    }
    // For thumbnails, the count is how many page widths plus gaps fit after the leading gap, never
    // fewer than one: a viewport 700 wide with pages 160 wide gives (700 − 12) / 172 = 4 columns.
    const double passo = tamanhoPagina().width() + kEspaco;
    return std::max(1, int((viewport()->width() - kEspaco) / passo));
}

int PreviaImpressao::linhas() const {
    const int c = colunas();
    // Rounds up: 5 pages in 2 columns make 3 rows.
    return (numeroPaginas() + c - 1) / c;
}

QSizeF PreviaImpressao::tamanhoPagina() const {
    // An empty size with no document, so the layout below is made of gaps only.
    if (!m_doc) return {};
    return QSizeF(m_doc->larguraPagina(), m_doc->alturaPagina()) * m_escala;
}

void PreviaImpressao::recalcular() {
    const QSize vista = viewport()->size();
    // With no document, no pages or a zero-sized page, the scale keeps its last value; the scroll
    // ranges are still reset below.
    if (m_doc && numeroPaginas() > 0 && m_doc->larguraPagina() > 0 && m_doc->alturaPagina() > 0) {
        const double largura = m_doc->larguraPagina();
        const double altura = m_doc->alturaPagina();
        if (m_modo == Modo::Miniaturas) {
            m_escala = kLarguraMiniatura / largura;
        } else {
            const int lado = m_modo == Modo::DuasPaginas ? 2 : 1;
            // For two pages in a viewport 1000 wide with pages 12000 twips wide, the width fit is
            // (1000 − 36) / 24000 ≈ 0.040. The whole-page fit takes the smaller of this and the
            // height fit, while the width fit ignores height. kEscalaMinima keeps a tiny viewport
            // from giving a zero or negative scale.
            const double pelaLargura = (vista.width() - (lado + 1) * kEspaco) / (lado * largura);
            const double pelaAltura = (vista.height() - 2 * kEspaco) / altura;
            m_escala = std::max(kEscalaMinima,
                                m_ajuste == Ajuste::Largura ? pelaLargura : std::min(pelaLargura, pelaAltura));
        }
    }
    const QSizeF pagina = tamanhoPagina();
    // The content is each column's page plus a gap, plus one leading gap, rounded up so the last
    // pixel of the last page can be scrolled into view.
    const int conteudoLargura = int(std::ceil(colunas() * (pagina.width() + kEspaco) + kEspaco));
    const int conteudoAltura = int(std::ceil(linhas() * (pagina.height() + kEspaco) + kEspaco));
    // The range is 0 when the content fits, so the bar cannot scroll.
    horizontalScrollBar()->setRange(0, std::max(0, conteudoLargura - vista.width()));
    horizontalScrollBar()->setPageStep(vista.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, conteudoAltura - vista.height()));
    verticalScrollBar()->setPageStep(vista.height());
    verticalScrollBar()->setSingleStep(20);
    // The page in view stays in view when the zoom or the layout changes.
    if (m_paginaAtual > 0) irParaPagina(m_paginaAtual);
}

void PreviaImpressao::irParaPagina(int numero) {
    const int total = numeroPaginas();
    if (total == 0) return;
    // Clamped, so "previous" on page 1 and "next" on the last page stay where they are.
    numero = std::clamp(numero, 1, total);
    const double passo = tamanhoPagina().height() + kEspaco;
    // Raised during this scroll so rolou does not round the current page down to its row's first
    // page: page 4 in two columns stays 4 rather than becoming 3.
    m_posicionando = true;
    // Integer division gives the page's row: with two columns page 4 is in row (4 − 1) / 2 = 1,
    // one page height plus gap down. The bar clamps the value to its range, so a last row that
    // cannot reach the top stays lower.
    verticalScrollBar()->setValue(int(std::lround((numero - 1) / colunas() * passo)));
    m_posicionando = false;
    m_paginaAtual = numero;
}

void PreviaImpressao::rolou() {
    if (m_posicionando || numeroPaginas() == 0) return;
    const double passo = tamanhoPagina().height() + kEspaco;
    if (passo <= 0) return;
    // The row most of whose page is at the top of the view.
    const int linha = std::clamp(int((verticalScrollBar()->value() + passo / 2) / passo), 0, linhas() - 1);
    // The first page of that row becomes current: in two columns, a view scrolled to row 1 reports
    // page 3.
    m_paginaAtual = linha * colunas() + 1;
}

void PreviaImpressao::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The fit depends on the viewport size, so a resize refits the zoom and keeps the current page
    // at the top.
    recalcular();
}

void PreviaImpressao::paintEvent(QPaintEvent* e) {
    QPainter pintor(viewport());
    pintor.fillRect(e->rect(), palette().color(QPalette::Dark));
    const int total = numeroPaginas();
    if (total == 0) return;
    const QSizeF pagina = tamanhoPagina();
    const int cols = colunas();
    const double passoX = pagina.width() + kEspaco;
    const double passoY = pagina.height() + kEspaco;
    const double conteudoLargura = cols * passoX + kEspaco;
    // Content narrower than the view is centred and ignores the horizontal bar; wider content
    // shifts left by the bar's value.
    const double x0 = conteudoLargura < viewport()->width() ? (viewport()->width() - conteudoLargura) / 2
                                                             : -horizontalScrollBar()->value();
    const double y0 = -verticalScrollBar()->value();
    const QRectF area = e->rect();
    // Only the rows that cross the area being painted are drawn.
    const int primeira = std::max(0, int((area.top() - y0 - kEspaco) / passoY));
    // The last row is clamped to the grid, so the empty space below the last row paints no page.
    const int ultima = std::min(linhas() - 1, int((area.bottom() - y0) / passoY));
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setRenderHint(QPainter::TextAntialiasing, true);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int linha = primeira; linha <= ultima; ++linha) {
        for (int coluna = 0; coluna < cols; ++coluna) {
            const int numero = linha * cols + coluna + 1;
            if (numero > total) break;
            const QRectF folha(x0 + kEspaco + coluna * passoX, y0 + kEspaco + linha * passoY, pagina.width(),
                               pagina.height());
            if (!folha.intersects(area)) continue;
            // The shadow, offset 3 pixels down and to the right, is filled first, so the white
            // sheet covers all of it but its lower and right edges.
            pintor.fillRect(folha.translated(3, 3), palette().color(QPalette::Shadow));
            pintor.fillRect(folha, Qt::white);
            pintor.save();
            // Clipped to the sheet, then translated and scaled so desenharPagina draws in the
            // page's own units from the sheet's corner; save and restore keep this from reaching
            // the next page.
            pintor.setClipRect(folha);
            pintor.translate(folha.topLeft());
            pintor.scale(m_escala, m_escala);
            desenharPagina(pintor, m_doc->pagina(numero));
            pintor.restore();
            // Counts every page painted, repaints of the same page included.
            ++m_paginasDesenhadas;
        }
    }
}

}  // namespace kvo
