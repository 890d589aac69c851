/*
 * Builds a print document in memory: a list of pages, each a list of positioned items (texts,
 * rules, rectangles, pictures and bar codes), measured in twips, 1440 to the inch. A cursor (m_x,
 * m_y) moves between the margins as text is written. Left-aligned text is wrapped and tabbed, and
 * other text is wrapped between the margins. A new page starts when a line would pass the bottom
 * margin. An overlay can write onto an earlier page and then put the cursor back.
 * iniciarDocumento, or the first text or page, opens the document; finalizarDocumento adds each
 * page's header and footer texts, can export a PDF, and closes it. Repeated texts and styles are
 * stored once and shared between items, which keeps long reports small.
 */
#include "platform/DocumentoImpressao.h"

#include "platform/CodigoBarras.h"
#include "platform/RenderizadorImpressao.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kvo {

namespace {
// In the document's twips. A tab moves the cursor to the next multiple of this past the left
// margin.
constexpr double kTabulacao = 720;  // tab stops every half inch from the left margin
// Applied on both sides, so a box 2000 wide wraps its text at 1940.
constexpr double kFolgaCaixa = 30;  // inner margin of a text box
// Length of m_detalhesRecentes. The least recently used style is dropped once an insertion goes
// past it.
constexpr size_t kRecentes = 8;     // text styles kept to be shared again
// Length of m_regrasRecentes, trimmed the same way. A dropped entry lives on for as long as items
// hold its pointer.
constexpr size_t kRegrasRecentes = 64;  // rules kept to be shared again
}  // namespace

// Every alignment that is not a right or centre one, including any value outside the switch,
// counts as left.
Horizontal horizontalDe(Alinhamento a) {
    switch (a) {
    case Alinhamento::DireitaTopo: case Alinhamento::DireitaMeio: case Alinhamento::DireitaBase:
        return Horizontal::Direita;
    case Alinhamento::CentroTopo: case Alinhamento::CentroMeio: case Alinhamento::CentroBase:
        return Horizontal::Centro;
    default:
        return Horizontal::Esquerda;
    }
}

// Every alignment that is not a middle or base one counts as top.
Vertical verticalDe(Alinhamento a) {
    switch (a) {
    case Alinhamento::EsquerdaMeio: case Alinhamento::DireitaMeio: case Alinhamento::CentroMeio:
        return Vertical::Meio;
    case Alinhamento::EsquerdaBase: case Alinhamento::DireitaBase: case Alinhamento::CentroBase:
        return Vertical::Base;
    default:
        return Vertical::Topo;
    }
}

// Only Texto items, in the order they were added. After finalizarDocumento this includes the
// header and footer texts, which come last.
QStringList PaginaImpressao::textos() const {
    QStringList t;
    for (const ItemImpressao& i : itens)
        if (i.tipo == ItemImpressao::Tipo::Texto) t << i.texto;
    return t;
}

// The pointer points into the page's vector and becomes invalid once that vector reallocates, for
// example when an item is added to this page.
const ItemImpressao* PaginaImpressao::procurarTexto(const QString& texto) const {
    for (const ItemImpressao& i : itens)
        if (i.tipo == ItemImpressao::Tipo::Texto && i.texto == texto) return &i;
    return nullptr;
}

// An item without details reads a shared default, so callers read fonts and colours without a null
// check.
const ItemImpressao::Detalhes& ItemImpressao::d() const {
    static const Detalhes nenhum;
    return detalhes ? *detalhes : nenhum;
}

DocumentoImpressao::DocumentoImpressao() = default;
DocumentoImpressao::~DocumentoImpressao() = default;

// The count comes from the printer service that Servicos gives at call time. The document itself
// plays no part.
int DocumentoImpressao::dispositivosImpressora() { return Servicos::impressoras().impressoras(); }

// Landscape swaps the paper's sides: A4 stored as 11906 x 16838 gives a width of 16838.
double DocumentoImpressao::larguraPagina() const {
    return m_orientacao == Orientacao::Retrato ? m_papel.width() : m_papel.height();
}

double DocumentoImpressao::alturaPagina() const {
    return m_orientacao == Orientacao::Retrato ? m_papel.height() : m_papel.width();
}

// ---------------------------------------------------------------- pages

void DocumentoImpressao::iniciarDocumento() {
    // Pages are those of the program's printer as the set-up left it.
    if (const PrinterService* impressoras = Servicos::impressorasInstaladas()) {
        // Without an installed printer service the paper and orientation keep whatever values they
        // last had.
        const ConfiguracaoImpressora& c = impressoras->configuracao();
        // An invalid paper size falls back to A4, 210 x 297 mm.
        const QSizeF mm = c.papel.isValid() ? c.papel.size(QPageSize::Millimeter) : QSizeF(210, 297);
        // Millimetres to twips, rounded: 210 mm gives 210 * 1440 / 25.4 = 11905.5, which becomes
        // 11906.
        m_papel = QSizeF(std::round(mm.width() * 1440 / 25.4), std::round(mm.height() * 1440 / 25.4));
        m_orientacao = c.orientacao == QPageLayout::Landscape ? Orientacao::Paisagem : Orientacao::Retrato;
    }
    // Everything kept from an earlier document goes, including the pooled texts and styles, so
    // nothing is shared across documents.
    m_paginas.clear();
    m_cabecalhosPaginas.clear();
    m_detalhesRecentes.clear();
    m_regrasRecentes.clear();
    m_ultimoEstilo = {};
    m_textos.clear();
    m_textosVistos.fill(QString());
    m_tabela = Tabela{};
    m_sobreposicao = 0;
    m_erroExportacao.clear();
    m_aberto = true;
    // The first page starts at once, so paginaAtual and the cursor are valid as soon as the
    // document opens.
    comecarPagina(false);
}

// On a closed document this starts a new document, which clears the pages the last one left,
// instead of adding a page.
void DocumentoImpressao::novaPagina() {
    if (!m_aberto) {
        iniciarDocumento();
        return;
    }
    comecarPagina(false);
}

namespace {

// The header and footer texts finalizarDocumento will add to a page.
size_t textosCabecalhoRodape(const QString& cabecalho, const QString& rodape) {
    // Each of the header and footer is split at '|' into at most three parts, and only the
    // non-empty parts count. "A||B" counts 2, and the fourth part of "x|y|z|w" is ignored, as it
    // is in escreverCabecalhosRodapes.
    size_t n = 0;
    for (const QString& t : {cabecalho, rodape}) {
        if (t.isEmpty()) continue;
        const QStringList partes = t.split(QLatin1Char('|'));
        for (qsizetype p = 0; p < std::min<qsizetype>(3, partes.size()); ++p) n += !partes.at(p).isEmpty();
    }
    return n;
}

}  // namespace

// The flag is not read. Pages start the same way whether the caller asks for one or a break makes
// one.
void DocumentoImpressao::comecarPagina(bool) {
    // A long report keeps thousands of pages: a finished page keeps no room
    // beyond its items and the header and footer texts still to come, and the
    // next page begins with the room the last one took, so pages that fill
    // alike neither grow their list nor copy it.
    size_t reserva = 0;
    // The finished page is shrunk to exactly its items plus the header and footer texts still to
    // come. With 40 items and a header "Relatório|%d", that is 42.
    if (!m_paginas.empty()) {
        std::vector<ItemImpressao>& itens = m_paginas.back().itens;
        const CabecalhoPagina& c = m_cabecalhosPaginas.back();
        reserva = itens.size() + textosCabecalhoRodape(c.cabecalho, c.rodape);
        if (itens.capacity() != reserva) {
            std::vector<ItemImpressao> justa;
            justa.reserve(reserva);
            std::move(itens.begin(), itens.end(), std::back_inserter(justa));
            // The swap frees the larger buffer. Items are moved, so shared texts and details are
            // not copied.
            itens.swap(justa);
        }
    }
    m_paginas.emplace_back();
    // The first page reserves nothing. Each later page reserves what the one before it ended with.
    m_paginas.back().itens.reserve(reserva);
    // The header, footer, font and colour are captured for this page now. Changing them later
    // affects only the pages started afterwards.
    m_cabecalhosPaginas.push_back({m_cabecalho, m_rodape, m_fonte, m_corTexto});
    m_indicePagina = static_cast<int>(m_paginas.size()) - 1;
    m_x = m_margemEsquerda;
    m_y = m_margemSuperior;
    m_alturaLinhaAtual = 0;
    m_linhaVazia = true;
    m_paginaVazia = true;
    // m_emEvento blocks reentry, so a page started inside the callback does not call it again. It
    // also makes precisaQuebrar refuse to break, so the callback's output always lands on this
    // page.
    if (m_aoIniciarPagina && !m_emEvento) {
        m_emEvento = true;
        m_aoIniciarPagina();
        m_emEvento = false;
    }
    // The cursor as the callback left it marks where the page's content begins. precisaQuebrar
    // treats a page that has not gone past it as empty.
    m_yAposInicio = m_y;
}

// The order matters. The pending line is finished, the final callback may still write, an open
// overlay is closed so the cursor is back, and only then are headers and footers added to every
// page, including any the callback made.
void DocumentoImpressao::finalizarDocumento() {
    if (!m_aberto) return;
    if (!m_linhaVazia) terminarLinha();
    if (m_aoFinalizar) m_aoFinalizar();
    if (m_sobreposicao) fecharSobreposicao();
    escreverCabecalhosRodapes();
    // The pools go but items keep their own copies. QString is implicitly shared, so the texts
    // stay alive.
    m_textos.clear();
    m_textosVistos.fill(QString());
    m_aberto = false;
    // The document is closed before export. Any export failure is kept in m_erroExportacao, not
    // returned.
    if (m_formatoExportacao == FormatoExportacao::Pdf && !m_arquivoExportacao.isEmpty())
        exportarPdf(*this, m_arquivoExportacao, &m_erroExportacao);
}

// Under an overlay this is the overlaid page, not the last one.
PaginaImpressao& DocumentoImpressao::paginaAtual() {
    if (m_paginas.empty()) iniciarDocumento();
    return m_paginas.at(static_cast<size_t>(m_indicePagina));
}

// Details passed by value are pooled by compartilhar, so equal styles end up as one shared object.
void DocumentoImpressao::adicionarItem(ItemImpressao::Tipo tipo, const QRectF& area, const QString& texto,
                                      ItemImpressao::Detalhes detalhes) {
    adicionarItem(tipo, area, texto, compartilhar(std::move(detalhes)));
}

void DocumentoImpressao::adicionarItem(ItemImpressao::Tipo tipo, const QRectF& area, const QString& texto,
                                      const QExplicitlySharedDataPointer<ItemImpressao::Detalhes>& detalhes) {
    ItemImpressao item;
    item.tipo = tipo;
    item.area = area;
    // Rows of a report repeat their dates, codes and amounts: an equal text
    // drawn before is shared rather than kept again. A text that already is
    // one of those kept (the same characters in memory, as a caller that
    // reuses its texts hands them over) is known without searching them all.
    if (!texto.isEmpty()) {
        // A small cache keyed by the text's buffer address, shifted right by 4 and taken modulo
        // the slot count. A hit skips hashing the whole string.
        QString& visto = m_textosVistos[(reinterpret_cast<quintptr>(texto.constData()) >> 4) % m_textosVistos.size()];
        // The buffer and the length must both match. A shorter text at the same address is not
        // counted as the stored one.
        if (visto.constData() == texto.constData() && visto.size() == texto.size()) {
            item.texto = visto;
        } else {
            auto it = m_textos.constFind(texto);
            // A text not yet pooled is inserted. The item always takes the pooled copy, so equal
            // texts share one buffer.
            if (it == m_textos.cend()) it = m_textos.insert(texto);
            item.texto = *it;
            m_textosVistos[(reinterpret_cast<quintptr>(it->constData()) >> 4) % m_textosVistos.size()] = *it;
        }
    }
    item.detalhes = detalhes;
    // Items go to the current page, which during an overlay is the overlaid page.
    paginaAtual().itens.push_back(std::move(item));
}

void DocumentoImpressao::adicionarTexto(const QString& texto, const FonteImpressao& fonte, const QColor& cor,
                                        double x, double topo, double largura) {
    // A row's cells and the rows after it are drawn in one style: the last
    // text's details serve again without being built and looked up.
    EstiloTexto& e = m_ultimoEstilo;
    // The details are rebuilt only when the font or colour changed. Going through compartilhar
    // reuses an equal style that is already pooled.
    if (!e.detalhes || e.fonte != fonte || e.cor != cor) {
        ItemImpressao::Detalhes d;
        d.fonte = fonte;
        d.familia = fontes::familiaReal(fonte.nome);
        d.cor = cor;
        d.ascendente = fontes::ascendente(fonte);
        // The font's line height is cached with the style and becomes the text item's height
        // below.
        e = {fonte, cor, fontes::alturaLinha(fonte), compartilhar(std::move(d))};
    } else if (m_detalhesRecentes.empty() || m_detalhesRecentes.front() != e.detalhes) {
        // Kept the latest of the styles in use, as a look-up would keep it.
        auto it = std::find(m_detalhesRecentes.begin(), m_detalhesRecentes.end(), e.detalhes);
        // A style already in the list moves to the front and the others keep their order. A style
        // that has been pushed out comes back at the front, and the list is trimmed to kRecentes.
        if (it != m_detalhesRecentes.end()) {
            std::rotate(m_detalhesRecentes.begin(), it, it + 1);
        } else {
            m_detalhesRecentes.insert(m_detalhesRecentes.begin(), e.detalhes);
            if (m_detalhesRecentes.size() > kRecentes) m_detalhesRecentes.pop_back();
        }
    }
    // The item's height is the font's plain line height. Line spacing affects only the cursor, not
    // the item.
    adicionarItem(ItemImpressao::Tipo::Texto, QRectF(x, topo, largura, e.alturaLinha), texto, e.detalhes);
}

QExplicitlySharedDataPointer<ItemImpressao::Detalhes> DocumentoImpressao::compartilhar(ItemImpressao::Detalhes d) {
    using Detalhes = ItemImpressao::Detalhes;
    // A picture or a bar code is one of a kind: it is not kept, and does not
    // push out the text styles that repeat on every row.
    if (d.figura || !d.barras.isEmpty()) return QExplicitlySharedDataPointer<Detalhes>(new Detalhes(std::move(d)));
    // The rules of a long table stand at the same places page after page:
    // those of the last pages are kept apart, to be shared by the next.
    if (!d.linha.isNull()) {
        // A rule is shared only when every drawn field matches. The search is linear over at most
        // 64 entries.
        for (const auto& r : m_regrasRecentes)
            if (r->linha == d.linha && r->cor == d.cor && r->larguraCaneta == d.larguraCaneta &&
                r->preenchimento == d.preenchimento && r->fonte == d.fonte && r->familia == d.familia &&
                r->ascendente == d.ascendente)
                return r;
        // Newest first. Past kRegrasRecentes the oldest entry is dropped from the list.
        m_regrasRecentes.emplace(m_regrasRecentes.begin(), new Detalhes(std::move(d)));
        if (m_regrasRecentes.size() > kRegrasRecentes) m_regrasRecentes.pop_back();
        return m_regrasRecentes.front();
    }
    // Only plain styles match: no line, picture or bars. Such details always leave through the
    // branches above and never join this list.
    auto iguais = [&d](const Detalhes& o) {
        return o.fonte == d.fonte && o.cor == d.cor && o.preenchimento == d.preenchimento &&
               o.larguraCaneta == d.larguraCaneta && o.familia == d.familia && o.ascendente == d.ascendente &&
               o.linha.isNull() && !o.figura && o.barras.isEmpty();
    };
    for (auto it = m_detalhesRecentes.begin(); it != m_detalhesRecentes.end(); ++it) {
        if (!iguais(**it)) continue;
        // A hit moves to the front, so the styles in use are the last to be dropped.
        std::rotate(m_detalhesRecentes.begin(), it, it + 1);  // the latest first
        return m_detalhesRecentes.front();
    }
    m_detalhesRecentes.emplace(m_detalhesRecentes.begin(), new Detalhes(std::move(d)));
    if (m_detalhesRecentes.size() > kRecentes) m_detalhesRecentes.pop_back();
    return m_detalhesRecentes.front();
}

bool DocumentoImpressao::precisaQuebrar(double altura) const {
    // Never inside a page's own header, on an overlay, or on a page whose
    // content has not begun: the item goes there even when it is too tall.
    if (m_emEvento || m_sobreposicao || !m_aberto) return false;
    // The page holds nothing past what its start callback wrote. The half-twip tolerance absorbs
    // rounding.
    if (m_y <= m_yAposInicio + 0.5) return false;
    // With the cursor at 15000, a height of 300 and a bottom limit of 15200, 15300 > 15200.5 gives
    // a break.
    return m_y + altura > limiteInferior() + 0.5;
}

void DocumentoImpressao::abrirSobreposicao(int numeroPagina) {
    // Page numbers are 1-based. An out-of-range number is ignored and nothing changes.
    if (numeroPagina < 1 || numeroPagina > numeroPaginas()) return;
    // The cursor is saved only on the first open. Moving from one overlaid page to another still
    // returns to the original place, and the cursor is not moved to the overlaid page.
    if (!m_sobreposicao) {
        m_xSalvo = m_x;
        m_ySalvo = m_y;
        m_indiceSalvo = m_indicePagina;
    }
    m_sobreposicao = numeroPagina;
    m_indicePagina = numeroPagina - 1;
    m_linhaVazia = true;
    m_alturaLinhaAtual = 0;
}

void DocumentoImpressao::fecharSobreposicao() {
    // The pending line is finished on the overlaid page before the cursor is restored.
    if (!m_sobreposicao) return;
    if (!m_linhaVazia) terminarLinha();
    m_sobreposicao = 0;
    m_indicePagina = m_indiceSalvo;
    m_x = m_xSalvo;
    m_y = m_ySalvo;
    m_linhaVazia = true;
    m_alturaLinhaAtual = 0;
}

void DocumentoImpressao::escreverCabecalhosRodapes() {
    const int salvo = m_indicePagina;
    for (size_t i = 0; i < m_paginas.size(); ++i) {
        const CabecalhoPagina& c = m_cabecalhosPaginas.at(i);
        // Each page uses its own captured font, colour and texts.
        const double h = fontes::alturaLinha(c.fonte);
        // The header is centred in the top margin: a margin of 1440 with a line of 240 puts it at
        // 600. It is placed at 0 when the line is taller than the margin. The footer is centred in
        // the bottom margin the same way.
        const double topoCabecalho = std::max(0.0, (m_margemSuperior - h) / 2);
        const double topoRodape = alturaPagina() - m_margemInferior + std::max(0.0, (m_margemInferior - h) / 2);
        // adicionarTexto writes to the current page, so the index is pointed at each page in turn
        // and restored at the end.
        m_indicePagina = static_cast<int>(i);
        for (const auto& [texto, topo] : {std::pair{c.cabecalho, topoCabecalho}, std::pair{c.rodape, topoRodape}}) {
            if (texto.isEmpty()) continue;
            // "%d" becomes the 1-based page number. The replacement happens before splitting, and
            // digits add no '|', so the count reserved earlier still holds.
            const QStringList partes = QString(texto).replace(QLatin1String("%d"), QString::number(i + 1)).split(QLatin1Char('|'));
            for (int p = 0; p < std::min<qsizetype>(3, partes.size()); ++p) {
                const QString t = partes.at(p);
                if (t.isEmpty()) continue;
                const double w = fontes::larguraTexto(c.fonte, t);
                const double dir = larguraPagina() - m_margemDireita;
                // Part 0 is set at the left margin, part 1 is centred, part 2 ends at the right
                // margin. On a page 11906 wide with margins of 1440, a part 2000 wide is centred
                // at (1440 + 10466 - 2000) / 2 = 4953.
                const double x = p == 0 ? m_margemEsquerda : p == 1 ? (m_margemEsquerda + dir - w) / 2 : dir - w;
                adicionarTexto(t, c.fonte, c.cor, x, topo, w);
            }
        }
    }
    m_indicePagina = salvo;
}

// ---------------------------------------------------------------- margins and position

void DocumentoImpressao::definirMargemEsquerda(double v) {
    // The cursor follows the margin only when it stands at the start of an empty line at the old
    // margin.
    if (m_linhaVazia && std::abs(m_x - m_margemEsquerda) < 0.5) m_x = v;
    m_margemEsquerda = v;
}

void DocumentoImpressao::definirMargemSuperior(double v) {
    // Only on a page that holds nothing yet does the cursor move to the new top margin.
    if (m_paginaVazia && m_linhaVazia && std::abs(m_y - m_margemSuperior) < 0.5) {
        m_y = v;
        // The content mark only ever moves up, so a lowered margin still leaves the page counted
        // as empty.
        m_yAposInicio = std::min(m_yAposInicio, v);
    }
    m_margemSuperior = v;
}

void DocumentoImpressao::definirPosicaoY(double v) {
    m_y = v;
    // An explicit position counts as content, so a later definirMargemSuperior no longer moves the
    // cursor.
    m_paginaVazia = false;
}

// ---------------------------------------------------------------- text

void DocumentoImpressao::colocarTexto(const QString& t, double x, double topo) {
    const FonteImpressao& f = m_fonte;
    // Line spacing is a percentage: a 240 line at 150 advances 360.
    const double h = fontes::alturaLinha(f) * m_espacamentoLinhas / 100.0;
    m_alturaLinhaAtual = std::max(m_alturaLinhaAtual, h);
    m_linhaVazia = false;
    // An empty text still marks the line as used and gives it its height, so terminarLinha
    // advances a whole line for it.
    if (t.isEmpty()) return;
    adicionarTexto(t, f, m_corTexto, x, topo, fontes::larguraTexto(f, t));
}

void DocumentoImpressao::terminarLinha() {
    // An empty line advances by the current font's spaced height.
    const double h = m_alturaLinhaAtual > 0 ? m_alturaLinhaAtual
                                            : fontes::alturaLinha(m_fonte) * m_espacamentoLinhas / 100.0;
    // A line that has text is always advanced, even past the bottom. Breaks come only before new
    // content, so its text stays on the page it began on.
    if (m_linhaVazia && precisaQuebrar(h)) {
        // A blank line that would pass the bottom margin is where the page ends.
        comecarPagina(true);
        return;
    }
    m_y += h;
    m_x = m_margemEsquerda;
    m_alturaLinhaAtual = 0;
    m_linhaVazia = true;
    m_paginaVazia = false;
}

void DocumentoImpressao::colocarSegmento(const QString& segmento) {
    const double h = fontes::alturaLinha(m_fonte) * m_espacamentoLinhas / 100.0;
    const double direita = larguraPagina() - m_margemDireita;
    // A page breaks only before the first text of a line, never in the middle of one.
    auto garantirEspaco = [&] {
        if (m_linhaVazia && precisaQuebrar(h)) comecarPagina(true);
    };
    // An empty segment, as between two consecutive line ends, only reserves a line's height.
    if (segmento.isEmpty()) {
        m_alturaLinhaAtual = std::max(m_alturaLinhaAtual, h);
        return;
    }
    const Horizontal hz = horizontalDe(m_alinhamento);
    if (hz == Horizontal::Esquerda) {
        const QStringList pedacos = segmento.split(QLatin1Char('\t'));
        for (qsizetype p = 0; p < pedacos.size(); ++p) {
            if (p > 0) {
                // A tab moves to the next stop strictly past the cursor. At 720 past the margin,
                // floor(1 + 1e-6) + 1 = 2 gives 1440. The 1e-6 lets 719.9999 count as sitting at
                // 720.
                const double passo = std::floor((m_x - m_margemEsquerda) / kTabulacao + 1e-6) + 1;
                m_x = m_margemEsquerda + passo * kTabulacao;
                m_linhaVazia = false;
                m_alturaLinhaAtual = std::max(m_alturaLinhaAtual, h);
            }
            QString resto = pedacos.at(p);
            while (!resto.isEmpty()) {
                garantirEspaco();
                const double livre = direita - m_x;
                // Within half a twip of the margin also counts as the start of a line. This flag
                // goes to prefixoQueCabe together with the room left.
                const bool inicioLinha = m_linhaVazia || m_x <= m_margemEsquerda + 0.5;
                const qsizetype n = fontes::prefixoQueCabe(m_fonte, resto, livre, inicioLinha);
                // Nothing fits in the room left, so the line ends and the rest is tried again from
                // the left margin.
                if (n == 0) {
                    terminarLinha();
                    continue;
                }
                QString parte = resto.left(n);
                resto = resto.mid(n);
                // Blanks at a wrap are dropped at both ends: the trailing ones of this part here,
                // and the leading ones of the rest after terminarLinha.
                if (!resto.isEmpty())  // the line breaks here: its trailing blanks go
                    while (parte.endsWith(QLatin1Char(' '))) parte.chop(1);
                colocarTexto(parte, m_x, m_y);
                // The cursor moves past exactly what was placed, so the next text continues on the
                // same line.
                m_x += fontes::larguraTexto(m_fonte, parte);
                if (!resto.isEmpty()) {
                    terminarLinha();
                    while (resto.startsWith(QLatin1Char(' '))) resto.remove(0, 1);
                }
            }
        }
        return;
    }
    // Centred or right-aligned: between the margins, each wrapped line on its own.
    const QString semTab = QString(segmento).replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Wrapping uses the full width between the margins, wherever the cursor stands.
    const QStringList linhas = fontes::quebrarLinhas(m_fonte, semTab, direita - m_margemEsquerda);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i > 0) terminarLinha();
        garantirEspaco();
        const double w = fontes::larguraTexto(m_fonte, linhas.at(i));
        // Right alignment ends each line at the right margin: with a right edge of 10466 and a
        // width of 3000, x is 7466.
        const double x = hz == Horizontal::Centro ? (m_margemEsquerda + direita - w) / 2 : direita - w;
        colocarTexto(linhas.at(i), x, m_y);
        m_x = x + w;
    }
}

void DocumentoImpressao::texto(const QString& t) {
    // Writing opens a document if none is open. During an overlay it writes into the closed
    // document's page.
    if (!m_aberto && !m_sobreposicao) iniciarDocumento();
    // Text in a symbol font is translated before it is wrapped and measured.
    const QString visivel = fontes::ehSimbolo(m_fonte.nome) ? fontes::traduzirSimbolo(t) : t;
    const QStringList segmentos = fontes::separarLinhasTexto(visivel);
    for (qsizetype i = 0; i < segmentos.size(); ++i) {
        // Every line end between segments ends the line, so "a\n\nb" leaves an empty line between
        // a and b.
        if (i > 0) terminarLinha();
        colocarSegmento(segmentos.at(i));
    }
}

void DocumentoImpressao::paragrafo(const QString& t) {
    // An empty paragraph still opens the document and advances a line plus the paragraph spacing.
    if (!t.isEmpty()) texto(t);
    else if (!m_aberto && !m_sobreposicao) iniciarDocumento();
    // When this breaks the page, the paragraph spacing below is still added at the top of the new
    // page.
    terminarLinha();
    m_y += m_espacamentoParagrafo;
}

// The box is placed at fixed coordinates and neither reads nor moves the cursor. Nothing is
// clipped to it, so lines past its height are drawn below it.
void DocumentoImpressao::caixaTexto(const QString& t, double esquerda, double topo, double largura, double altura) {
    // The background is drawn first, so the texts lie over it.
    if (m_corPincel.isValid()) {
        ItemImpressao::Detalhes fundo;
        fundo.preenchimento = m_corPincel;
        adicionarItem(ItemImpressao::Tipo::Retangulo, QRectF(esquerda, topo, largura, altura), {}, std::move(fundo));
    }
    const QString visivel = fontes::ehSimbolo(m_fonte.nome) ? fontes::traduzirSimbolo(t) : t;
    // The wrap width never falls below one twip, even for a box narrower than its inner margins.
    const QStringList linhas = fontes::quebrarLinhas(m_fonte, visivel, std::max(1.0, largura - 2 * kFolgaCaixa));
    const double h = fontes::alturaLinha(m_fonte);
    const double total = h * linhas.size();
    double y = topo;
    switch (verticalDe(m_alinhamento)) {
    case Vertical::Topo: y = topo; break;
    // Three lines of 240 in a box 1000 tall start at topo + 140 when centred vertically.
    case Vertical::Meio: y = topo + (altura - total) / 2; break;
    case Vertical::Base: y = topo + altura - total; break;
    }
    for (const QString& l : linhas) {
        // Empty lines draw nothing but still take their height.
        if (!l.isEmpty()) {
            const double w = fontes::larguraTexto(m_fonte, l);
            double x = esquerda + kFolgaCaixa;
            // Centred lines ignore the inner margin. Left and right lines keep kFolgaCaixa from
            // the box's edges.
            if (horizontalDe(m_alinhamento) == Horizontal::Centro) x = esquerda + (largura - w) / 2;
            else if (horizontalDe(m_alinhamento) == Horizontal::Direita) x = esquerda + largura - kFolgaCaixa - w;
            adicionarTexto(l, m_fonte, m_corTexto, x, y, w);
        }
        y += h;
    }
}

// ---------------------------------------------------------------- drawing

void DocumentoImpressao::linha(double x1, double y1, double x2, double y2) {
    ItemImpressao::Detalhes d;
    d.linha = QLineF(x1, y1, x2, y2);
    d.cor = m_corCaneta;
    d.larguraCaneta = m_larguraCaneta;
    // The geometry is kept in the details, not in the area, so equal rules on later pages share
    // one object through compartilhar.
    adicionarItem(ItemImpressao::Tipo::Linha, QRectF(), {}, std::move(d));
}

void DocumentoImpressao::retangulo(double x1, double y1, double x2, double y2) {
    ItemImpressao::Detalhes d;
    d.cor = m_corCaneta;
    d.larguraCaneta = m_larguraCaneta;
    d.preenchimento = m_corPincel;
    // The corners may come in any order. The normalised rectangle is stored.
    adicionarItem(ItemImpressao::Tipo::Retangulo, QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), {},
                  std::move(d));
}

void DocumentoImpressao::figura(const QImage& imagem, double x1, double y1, double x2, double y2) {
    ItemImpressao::Detalhes d;
    // The image is shared with the item through shared_ptr. Pictures always get details of their
    // own, which are never pooled.
    d.figura = std::make_shared<const ItemImpressao::Figura>(ItemImpressao::Figura{imagem, QPicture()});
    adicionarItem(ItemImpressao::Tipo::Figura, QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), {},
                  std::move(d));
}

void DocumentoImpressao::figura(const QPicture& desenho, double x1, double y1, double x2, double y2) {
    ItemImpressao::Detalhes d;
    // The same as the image overload, with an empty QImage and the drawing in the picture slot.
    d.figura = std::make_shared<const ItemImpressao::Figura>(ItemImpressao::Figura{QImage(), desenho});
    adicionarItem(ItemImpressao::Tipo::Figura, QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), {},
                  std::move(d));
}

bool DocumentoImpressao::codigoBarrasIntercalado2de5(const QString& digitos, double esquerda, double topo,
                                                     double largura, double altura) {
    // An empty result means the digits gave no code. The method then returns false and draws
    // nothing.
    const QString modulos = modulosIntercalado2de5(digitos);
    if (modulos.isEmpty()) return false;
    // Every module gets an equal share of the width: 40 modules in 4000 twips are 100 each.
    const double modulo = largura / modulos.size();
    ItemImpressao::Detalhes d;
    for (qsizetype i = 0; i < modulos.size();) {
        if (modulos.at(i) != QLatin1Char('1')) {
            ++i;
            continue;
        }
        qsizetype fim = i;
        while (fim < modulos.size() && modulos.at(fim) == QLatin1Char('1')) ++fim;
        // Each run of consecutive '1' modules becomes a single bar. In "0110" at 100 per module,
        // the bar starts 100 from the left and is 200 wide.
        d.barras << QRectF(esquerda + i * modulo, topo, (fim - i) * modulo, altura);
        i = fim;
    }
    // The digits are stored as the item's text, but it is a Barras item, so textos() and
    // procurarTexto leave it out.
    adicionarItem(ItemImpressao::Tipo::Barras, QRectF(esquerda, topo, largura, altura), digitos, std::move(d));
    return true;
}

}  // namespace kvo
