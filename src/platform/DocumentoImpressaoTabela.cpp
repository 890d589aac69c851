// Tables of the print document: the column format, the cell settings and the
// layout of rows across pages.

#include "platform/DocumentoImpressao.h"

#include <QRegularExpression>

#include <algorithm>

namespace kvo {

namespace {

constexpr double kFolgaHorizontal = 60;  // inner margins of a cell
constexpr double kFolgaVertical = 30;
constexpr double kLarguraPadrao = 1000;  // a column the format did not give

struct Celula {
    QString texto;
    Alinhamento alinhamento = Alinhamento::EsquerdaTopo;
    QColor fundo;
    QColor cor;
    FonteImpressao fonte;
    int colunas = 1;
    int linhas = 1;
    bool coberta = false;  // inside another cell's span
};

Alinhamento comHorizontal(Horizontal h, Vertical v) {
    static const Alinhamento tabela[3][3] = {
        {Alinhamento::EsquerdaTopo, Alinhamento::EsquerdaMeio, Alinhamento::EsquerdaBase},
        {Alinhamento::CentroTopo, Alinhamento::CentroMeio, Alinhamento::CentroBase},
        {Alinhamento::DireitaTopo, Alinhamento::DireitaMeio, Alinhamento::DireitaBase},
    };
    return tabela[static_cast<int>(h)][static_cast<int>(v)];
}

}  // namespace

void DocumentoImpressao::iniciarTabela() {
    m_tabela = Tabela{};
    m_tabela.aberta = true;
    m_tabela.fonte = m_fonte;
    m_tabela.corTexto = m_corTexto;
}

void DocumentoImpressao::adicionarTabela(const QString& formato, const QString& cabecalho, const QString& corpo,
                                         const QColor& sombraCorpo) {
    if (!m_tabela.aberta) iniciarTabela();
    m_tabela.fonte = m_fonte;
    m_tabela.corTexto = m_corTexto;
    static const QRegularExpression digitos(QStringLiteral("(\\d+(?:\\.\\d+)?)"));
    for (const QString& coluna : formato.split(QLatin1Char('|'))) {
        Horizontal h = Horizontal::Esquerda;
        if (coluna.contains(QLatin1Char('>'))) h = Horizontal::Direita;
        else if (coluna.contains(QLatin1Char('^'))) h = Horizontal::Centro;
        const auto m = digitos.match(coluna);
        m_tabela.larguras << (m.hasMatch() ? m.captured(1).toDouble() : kLarguraPadrao);
        m_tabela.alinhamentos << h;
    }
    if (!cabecalho.isEmpty()) m_tabela.cabecalho << cabecalho.split(QLatin1Char('|'));
    if (!corpo.isEmpty())
        for (const QString& linha : corpo.split(QLatin1Char(';'))) m_tabela.corpo << linha.split(QLatin1Char('|'));
    if (sombraCorpo.isValid()) m_tabela.sombra = sombraCorpo;
}

void DocumentoImpressao::celula(PropriedadeCelula p, int linha1, int coluna1, int linha2, int coluna2,
                                const QVariant& valor) {
    if (!m_tabela.aberta) iniciarTabela();
    m_tabela.configuracoes.push_back({p, linha1, coluna1, linha2, coluna2, valor});
}

void DocumentoImpressao::finalizarTabela() {
    if (!m_tabela.aberta) return;
    Tabela t = std::move(m_tabela);
    m_tabela = Tabela{};

    // Table-wide figures: the last setting given wins.
    int nColunas = static_cast<int>(t.larguras.size());
    int nLinhas = static_cast<int>(t.corpo.size());
    double recuo = 0;
    for (const Configuracao& c : t.configuracoes) {
        if (c.prop == PropriedadeCelula::Colunas) nColunas = std::max(0, c.valor.toInt());
        else if (c.prop == PropriedadeCelula::Linhas) nLinhas = std::max(0, c.valor.toInt());
        else if (c.prop == PropriedadeCelula::RecuoTabela) recuo = c.valor.toDouble();
    }
    if (nColunas == 0) return;
    const bool temCabecalho = !t.cabecalho.isEmpty();
    const int primeira = temCabecalho ? 0 : 1;

    QList<double> larguras;
    for (int c = 0; c < nColunas; ++c) larguras << (c < t.larguras.size() ? t.larguras.at(c) : kLarguraPadrao);
    std::vector<double> alturaFixa(static_cast<size_t>(nLinhas + 1), -1);

    // Row 0 is the caption row; rows 1..nLinhas the body.
    std::vector<std::vector<Celula>> celulas(static_cast<size_t>(nLinhas + 1), std::vector<Celula>(nColunas));
    for (int r = 0; r <= nLinhas; ++r) {
        for (int c = 0; c < nColunas; ++c) {
            Celula& cel = celulas[r][c];
            const Horizontal h = c < t.alinhamentos.size() ? t.alinhamentos.at(c) : Horizontal::Esquerda;
            cel.alinhamento = comHorizontal(h, Vertical::Topo);
            cel.fonte = t.fonte;
            cel.cor = t.corTexto;
            if (r == 0) {
                cel.texto = t.cabecalho.value(c);
            } else {
                cel.texto = r - 1 < t.corpo.size() ? t.corpo.at(r - 1).value(c) : QString();
                cel.fundo = t.sombra;
            }
        }
    }

    auto faixa = [](int a, int b, int menor, int maior) {
        if (a == kTodas) return std::pair{menor, maior};
        if (b == kTodas || b < a) b = a;
        return std::pair{std::max(a, menor), std::min(b, maior)};
    };
    for (const Configuracao& cfg : t.configuracoes) {
        const auto [l1, l2] = faixa(cfg.l1, cfg.l2, primeira, nLinhas);
        const auto [c1, c2] = faixa(cfg.c1, cfg.c2, 1, nColunas);
        if (cfg.prop == PropriedadeCelula::LarguraColuna) {
            for (int c = c1; c <= c2; ++c) larguras[c - 1] = cfg.valor.toDouble();
            continue;
        }
        if (cfg.prop == PropriedadeCelula::AlturaLinha) {
            for (int r = l1; r <= l2; ++r) alturaFixa[r] = cfg.valor.toDouble();
            continue;
        }
        for (int r = l1; r <= l2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                Celula& cel = celulas[r][c - 1];
                switch (cfg.prop) {
                case PropriedadeCelula::Texto: cel.texto = cfg.valor.toString(); break;
                case PropriedadeCelula::Alinhamento: cel.alinhamento = static_cast<Alinhamento>(cfg.valor.toInt()); break;
                case PropriedadeCelula::CorFundo: cel.fundo = cfg.valor.value<QColor>(); break;
                case PropriedadeCelula::CorTexto: cel.cor = cfg.valor.value<QColor>(); break;
                case PropriedadeCelula::FonteNome: cel.fonte.nome = cfg.valor.toString(); break;
                case PropriedadeCelula::FonteTamanho: cel.fonte.tamanho = cfg.valor.toDouble(); break;
                case PropriedadeCelula::FonteNegrito: cel.fonte.negrito = cfg.valor.toBool(); break;
                case PropriedadeCelula::FonteItalico: cel.fonte.italico = cfg.valor.toBool(); break;
                case PropriedadeCelula::FonteSublinhado: cel.fonte.sublinhado = cfg.valor.toBool(); break;
                case PropriedadeCelula::ExpandirColunas: cel.colunas = std::max(1, cfg.valor.toInt()); break;
                case PropriedadeCelula::ExpandirLinhas: cel.linhas = std::max(1, cfg.valor.toInt()); break;
                default: break;
                }
            }
        }
    }

    // Spans: the cells a span covers draw nothing of their own. The caption
    // row spans columns only.
    for (int r = primeira; r <= nLinhas; ++r) {
        for (int c = 0; c < nColunas; ++c) {
            Celula& cel = celulas[r][c];
            if (cel.coberta) continue;
            cel.colunas = std::min(cel.colunas, nColunas - c);
            cel.linhas = r == 0 ? 1 : std::min(cel.linhas, nLinhas - r + 1);
            for (int rr = r; rr < r + cel.linhas; ++rr)
                for (int cc = c; cc < c + cel.colunas; ++cc)
                    if (rr != r || cc != c) celulas[rr][cc].coberta = true;
        }
    }

    std::vector<double> xColuna(static_cast<size_t>(nColunas + 1));
    xColuna[0] = m_margemEsquerda + recuo;
    for (int c = 0; c < nColunas; ++c) xColuna[c + 1] = xColuna[c] + larguras.at(c);
    const double larguraTotal = xColuna[nColunas] - xColuna[0];

    // The lines of each cell, measured once for the heights and the drawing.
    std::vector<std::vector<QList<fontes::LinhaMedida>>> medidas(
        static_cast<size_t>(nLinhas + 1), std::vector<QList<fontes::LinhaMedida>>(nColunas));
    for (int r = primeira; r <= nLinhas; ++r) {
        for (int c = 0; c < nColunas; ++c) {
            Celula& cel = celulas[r][c];
            if (cel.coberta) continue;
            if (fontes::ehSimbolo(cel.fonte.nome)) cel.texto = fontes::traduzirSimbolo(cel.texto);
            const double w = xColuna[c + cel.colunas] - xColuna[c] - 2 * kFolgaHorizontal;
            medidas[r][c] = fontes::medirLinhas(cel.fonte, cel.texto, std::max(1.0, w));
        }
    }
    auto linhasDe = [&](int r, int c) -> const QList<fontes::LinhaMedida>& { return medidas[r][c]; };
    auto alturaTexto = [&](int r, int c) {
        return linhasDe(r, c).size() * fontes::alturaLinha(celulas[r][c].fonte) + 2 * kFolgaVertical;
    };

    // Row heights: a fixed height stays; otherwise the tallest cell that
    // spans no other row; a cell spanning rows widens the last free one.
    std::vector<double> altura(static_cast<size_t>(nLinhas + 1), 0);
    for (int r = primeira; r <= nLinhas; ++r) {
        if (alturaFixa[r] >= 0) {
            altura[r] = alturaFixa[r];
            continue;
        }
        for (int c = 0; c < nColunas; ++c) {
            const Celula& cel = celulas[r][c];
            if (cel.coberta || cel.linhas > 1) continue;
            altura[r] = std::max(altura[r], alturaTexto(r, c));
        }
        if (altura[r] == 0) altura[r] = fontes::alturaLinha(t.fonte) + 2 * kFolgaVertical;
    }
    for (int r = 1; r <= nLinhas; ++r) {
        for (int c = 0; c < nColunas; ++c) {
            const Celula& cel = celulas[r][c];
            if (cel.coberta || cel.linhas < 2) continue;
            double tem = 0;
            int livre = -1;
            for (int rr = r; rr < r + cel.linhas; ++rr) {
                tem += altura[rr];
                if (alturaFixa[rr] < 0) livre = rr;
            }
            const double precisa = alturaTexto(r, c);
            if (precisa > tem && livre >= 0) altura[livre] += precisa - tem;
        }
    }

    // ---- drawing, page by page
    if (!m_linhaVazia) terminarLinha();
    if (!m_aberto && !m_sobreposicao) iniciarDocumento();

    struct Segmento { double topo; std::vector<int> linhas; };
    Segmento seg{m_y, {}};
    std::vector<double> yLinha(static_cast<size_t>(nLinhas + 1), 0);

    auto desenharCelula = [&](int r, int c, double topo) {
        const Celula& cel = celulas[r][c];
        double alturaCel = 0;
        for (int rr = r; rr < r + cel.linhas; ++rr) alturaCel += altura[rr];
        const QRectF area(xColuna[c], topo, xColuna[c + cel.colunas] - xColuna[c], alturaCel);
        if (cel.fundo.isValid()) {
            ItemImpressao fundo;
            fundo.tipo = ItemImpressao::Tipo::Retangulo;
            fundo.area = area;
            fundo.preenchimento = cel.fundo;
            adicionarItem(fundo);
        }
        const QList<fontes::LinhaMedida>& linhas = linhasDe(r, c);
        const double h = fontes::alturaLinha(cel.fonte);
        const double ascendente = fontes::metricas(cel.fonte).ascent();
        const QString familia = fontes::familiaReal(cel.fonte.nome);
        const double total = h * linhas.size();
        double y = area.top() + kFolgaVertical;
        if (verticalDe(cel.alinhamento) == Vertical::Meio) y = area.top() + (area.height() - total) / 2;
        else if (verticalDe(cel.alinhamento) == Vertical::Base) y = area.bottom() - kFolgaVertical - total;
        for (const fontes::LinhaMedida& l : linhas) {
            if (!l.texto.isEmpty()) {
                const double w = l.largura;
                double x = area.left() + kFolgaHorizontal;
                if (horizontalDe(cel.alinhamento) == Horizontal::Centro) x = area.left() + (area.width() - w) / 2;
                else if (horizontalDe(cel.alinhamento) == Horizontal::Direita) x = area.right() - kFolgaHorizontal - w;
                ItemImpressao item;
                item.tipo = ItemImpressao::Tipo::Texto;
                item.texto = l.texto;
                item.fonte = cel.fonte;
                item.familia = familia;
                item.cor = cel.cor;
                item.ascendente = ascendente;
                item.area = QRectF(x, y, w, h);
                adicionarItem(std::move(item));
            }
            y += h;
        }
    };
    auto colocarLinha = [&](int r) {
        yLinha[r] = m_y;
        for (int c = 0; c < nColunas; ++c)
            if (!celulas[r][c].coberta) desenharCelula(r, c, m_y);
        seg.linhas.push_back(r);
        m_y += altura[r];
        m_paginaVazia = false;
    };
    auto regra = [&](double x1, double y1, double x2, double y2) { linha(x1, y1, x2, y2); };
    auto fecharSegmento = [&] {
        if (seg.linhas.empty()) return;
        const double topo = seg.topo;
        const double base = m_y;
        const double esq = xColuna[0];
        const double dir = esq + larguraTotal;
        const BordaTabela b = m_bordaTabela;
        const bool caixa = b == BordaTabela::Todas || b == BordaTabela::CaixaLinhas || b == BordaTabela::CaixaColunas;
        const bool colunas = b == BordaTabela::ColunasSuperiorInferior || b == BordaTabela::Todas ||
                             b == BordaTabela::CaixaColunas;
        const bool linhasInternas = b == BordaTabela::Todas || b == BordaTabela::CaixaLinhas;
        if (caixa || b == BordaTabela::Superior || b == BordaTabela::SuperiorInferior ||
            b == BordaTabela::ColunasSuperiorInferior)
            regra(esq, topo, dir, topo);
        if (caixa || b == BordaTabela::Inferior || b == BordaTabela::SuperiorInferior ||
            b == BordaTabela::ColunasSuperiorInferior)
            regra(esq, base, dir, base);
        if (caixa) {
            regra(esq, topo, esq, base);
            regra(dir, topo, dir, base);
        }
        for (int r : seg.linhas) {
            for (int c = 0; c < nColunas; ++c) {
                const Celula& cel = celulas[r][c];
                if (cel.coberta) continue;
                double fundoCel = yLinha[r];
                for (int rr = r; rr < r + cel.linhas; ++rr) fundoCel += altura[rr];
                const double direitaCel = xColuna[c + cel.colunas];
                if (colunas && direitaCel < dir - 0.5) regra(direitaCel, yLinha[r], direitaCel, fundoCel);
                if (linhasInternas && fundoCel < base - 0.5) regra(xColuna[c], fundoCel, direitaCel, fundoCel);
            }
        }
        // The caption row is set off from the body when the table has rules.
        if (temCabecalho && b != BordaTabela::Nenhuma && !linhasInternas && seg.linhas.size() > 1 &&
            seg.linhas.front() == 0)
            regra(esq, yLinha[0] + altura[0], dir, yLinha[0] + altura[0]);
        seg.linhas.clear();
    };

    bool primeiraDoSegmento = true;
    int r = 1;
    if (nLinhas == 0 && temCabecalho) {
        if (precisaQuebrar(altura[0])) comecarPagina(true);
        seg.topo = m_y;
        colocarLinha(0);
    }
    while (r <= nLinhas) {
        // Rows joined by a row span stay on one page.
        int fim = r;
        for (int k = r; k <= fim; ++k)
            for (int c = 0; c < nColunas; ++c)
                if (!celulas[k][c].coberta) fim = std::max(fim, k + celulas[k][c].linhas - 1);
        double alturaBloco = 0;
        for (int k = r; k <= fim; ++k) alturaBloco += altura[k];
        const double cab = temCabecalho && primeiraDoSegmento ? altura[0] : 0;
        if (precisaQuebrar(alturaBloco + cab)) {
            fecharSegmento();
            comecarPagina(true);
            primeiraDoSegmento = true;
        }
        if (primeiraDoSegmento) {
            seg.topo = m_y;
            if (temCabecalho) colocarLinha(0);
            primeiraDoSegmento = false;
        }
        for (int k = r; k <= fim; ++k) colocarLinha(k);
        r = fim + 1;
    }
    fecharSegmento();
    m_x = m_margemEsquerda;
    m_linhaVazia = true;
    m_alturaLinhaAtual = 0;
}

}  // namespace kvo
