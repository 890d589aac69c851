// Tables of the print document: the column format, the cell settings and the
// layout of rows across pages.
//
// A table is laid out a block of rows at a time (a block is the rows that row
// spans join, most often one row): its cells are built from the column format
// and the settings, measured, and placed on the page, breaking to a new page
// under the caption row when the block does not fit. Only the block being
// built and the rows on the current page (for the rules) are held, so a body
// fed from a query of any size costs the memory of a page.

#include "platform/Database.h"
#include "platform/DocumentoImpressao.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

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

// One row of the table: row 0 is the caption row, 1.. the body.
struct LinhaTabela {
    int numero = 0;
    std::vector<Celula> celulas;
    double alturaFixa = -1;  // a height given by a setting, else -1
    double altura = 0;
    // The lines of each cell: most cells are one line that fits, kept as
    // the width of the cell's own text (-1 when the cell has lines of its own).
    std::vector<QList<fontes::LinhaMedida>> medidas;
    std::vector<double> larguraUnica;
};

// What the rules of a page need of a placed row.
struct LinhaColocada {
    bool cabecalho = false;
    double y = 0;
    double altura = 0;
    struct Expansao {
        bool coberta;
        int colunas, linhas;
    };
    std::vector<Expansao> celulas;
};

Alinhamento comHorizontal(Horizontal h, Vertical v) {
    static const Alinhamento tabela[3][3] = {
        {Alinhamento::EsquerdaTopo, Alinhamento::EsquerdaMeio, Alinhamento::EsquerdaBase},
        {Alinhamento::CentroTopo, Alinhamento::CentroMeio, Alinhamento::CentroBase},
        {Alinhamento::DireitaTopo, Alinhamento::DireitaMeio, Alinhamento::DireitaBase},
    };
    return tabela[static_cast<int>(h)][static_cast<int>(v)];
}

// The first and last of a range of rows or columns as a setting gives it.
std::pair<int, int> faixa(int a, int b, int menor, int maior) {
    if (a == DocumentoImpressao::kTodas) return {menor, maior};
    if (b == DocumentoImpressao::kTodas || b < a) b = a;
    return {std::max(a, menor), std::min(b, maior)};
}

int linhasCelula(const LinhaTabela& linha, int c) {
    return linha.larguraUnica[c] >= 0 ? 1 : static_cast<int>(linha.medidas[c].size());
}

bool ehDaTabelaInteira(PropriedadeCelula p) {
    return p == PropriedadeCelula::Linhas || p == PropriedadeCelula::Colunas ||
           p == PropriedadeCelula::RecuoTabela || p == PropriedadeCelula::LarguraColuna;
}

}  // namespace

class DocumentoImpressao::LeiauteTabela {
public:
    explicit LeiauteTabela(DocumentoImpressao& doc);
    bool vazia() const { return m_nColunas == 0; }
    // One body row, in order; placed once the rows its spans join are in.
    void receber(const QStringList& textos);
    // Adds the empty rows up to the row count, places what is left and
    // draws the rules of the last page.
    void terminar();

private:
    // ---- cell grid
    void prepararGrade();
    LinhaTabela linhaPadrao(int numero, const QStringList& textos) const;
    // ---- settings
    void registrarConfiguracoesNovas();
    void aplicar(const Configuracao& cfg, LinhaTabela& linha) const;
    void aplicarConfiguracoes(LinhaTabela& linha);
    void marcarExpansoes(LinhaTabela& linha);
    // ---- measuring
    void medir(LinhaTabela& linha) const;
    QList<fontes::LinhaMedida> linhasQuebradas(const Celula& cel, double largura) const;
    double alturaTexto(const LinhaTabela& linha, int c) const;
    void medirBloco();
    // ---- page flow
    void colocarBloco();
    void colocarLinha(const LinhaTabela& linha, const double* alturasSeguintes, size_t quantas);
    void desenharCelula(const LinhaTabela& linha, int c, double topo, double altura);
    void fecharSegmento();

    DocumentoImpressao& m_doc;
    const Tabela& m_t;
    int m_nColunas = 0;
    int m_limite = INT_MAX;  // the row count a setting gave, else no limit
    std::vector<double> m_xColuna;
    BordaTabela m_borda = BordaTabela::Nenhuma;

    // Settings by row, in the order given: those waiting for their first row
    // and those in force for the row being built.
    size_t m_configuracoesVistas = 0;
    std::multimap<int, size_t> m_aguardando;
    std::map<size_t, int> m_ativas;

    bool m_temCabecalho = false;
    LinhaTabela m_cabecalho;
    int m_proxima = 1;                  // number of the next body row
    std::vector<int> m_cobertaAte;      // per column: last row a span from above covers
    std::vector<LinhaTabela> m_bloco;   // rows built, not yet placed
    std::vector<double> m_alturas;      // their heights, while they are placed
    struct LinhasGuardadas {
        QString texto;
        FonteImpressao fonte;
        double largura;
        QList<fontes::LinhaMedida> linhas;
    };
    mutable std::vector<LinhasGuardadas> m_linhasGuardadas;  // wrapped texts, the latest first
    int m_fimBloco = 0;                 // last row the block's spans reach
    bool m_algumaColocada = false;

    std::vector<LinhaColocada> m_segmento;  // rows on the current page
    double m_topoSegmento = 0;
    bool m_primeiraDoSegmento = true;
};

DocumentoImpressao::Tabela::Tabela() = default;
DocumentoImpressao::Tabela::Tabela(Tabela&&) noexcept = default;
DocumentoImpressao::Tabela& DocumentoImpressao::Tabela::operator=(Tabela&&) noexcept = default;
DocumentoImpressao::Tabela::~Tabela() = default;

// ---------------------------------------------------------------- building the table

void DocumentoImpressao::iniciarTabela() {
    m_tabela = Tabela{};
    m_tabela.aberta = true;
    m_tabela.fonte = m_fonte;
    m_tabela.corTexto = m_corTexto;
}

void DocumentoImpressao::adicionarTabela(const QString& formato, const QString& cabecalho,
                                         const QList<QStringList>& corpo, const QColor& sombraCorpo) {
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
    if (sombraCorpo.isValid()) m_tabela.sombra = sombraCorpo;
    for (const QStringList& linha : corpo) adicionarLinha(linha);
}

void DocumentoImpressao::adicionarLinha(const QStringList& celulas) {
    if (!m_tabela.aberta) iniciarTabela();
    ++m_tabela.linhasRecebidas;
    if (m_tabela.leiaute) m_tabela.leiaute->receber(celulas);
    else m_tabela.corpo.push_back(celulas);
}

void DocumentoImpressao::celula(PropriedadeCelula p, int linha1, int coluna1, int linha2, int coluna2,
                                const QVariant& valor) {
    if (!m_tabela.aberta) iniciarTabela();
    m_tabela.configuracoes.push_back({p, linha1, coluna1, linha2, coluna2, valor});
}

void DocumentoImpressao::iniciarCorpo() {
    if (!m_tabela.aberta) iniciarTabela();
    if (m_tabela.leiaute) return;
    m_tabela.leiaute = std::make_unique<LeiauteTabela>(*this);
    std::vector<QStringList> dados = std::move(m_tabela.corpo);
    m_tabela.corpo.clear();
    for (const QStringList& linha : dados) m_tabela.leiaute->receber(linha);
}

void DocumentoImpressao::adicionarLinhas(Database& db, const QString& sql, const QVariantList& parametros,
                                         const CelulasDaLinha& celulas) {
    iniciarCorpo();
    db.forEachRow(sql, parametros, [&](const RowView& r) { adicionarLinha(celulas(r)); });
}

void DocumentoImpressao::adicionarLinhas(Database& db, const QString& sql, const QVariantMap& parametros,
                                         const CelulasDaLinha& celulas) {
    iniciarCorpo();
    db.forEachRow(sql, parametros, [&](const RowView& r) { adicionarLinha(celulas(r)); });
}

int DocumentoImpressao::contarLinhasCelula(const FonteImpressao& fonte, const QString& texto, double largura) {
    const double w = std::max(1.0, largura - 2 * kFolgaHorizontal);
    if (fontes::larguraLinhaUnica(fonte, texto, w) >= 0) return 1;
    return static_cast<int>(fontes::medirLinhas(fonte, texto, w).size());
}

void DocumentoImpressao::finalizarTabela() {
    if (!m_tabela.aberta) return;
    iniciarCorpo();
    const bool desenhou = !m_tabela.leiaute->vazia();
    m_tabela.leiaute->terminar();
    m_tabela = Tabela{};
    if (!desenhou) return;
    m_x = m_margemEsquerda;
    m_linhaVazia = true;
    m_alturaLinhaAtual = 0;
}

// ---------------------------------------------------------------- cell grid

DocumentoImpressao::LeiauteTabela::LeiauteTabela(DocumentoImpressao& doc) : m_doc(doc), m_t(doc.m_tabela) {
    prepararGrade();
    if (vazia()) return;
    if (!m_doc.m_linhaVazia) m_doc.terminarLinha();
    if (!m_doc.m_aberto && !m_doc.m_sobreposicao) {
        // Starting the document discards any table: this one is kept.
        Tabela t = std::move(m_doc.m_tabela);
        m_doc.iniciarDocumento();
        m_doc.m_tabela = std::move(t);
    }
    if (m_temCabecalho) {
        m_cabecalho = linhaPadrao(0, m_t.cabecalho);
        for (const Configuracao& cfg : m_t.configuracoes) aplicar(cfg, m_cabecalho);
        marcarExpansoes(m_cabecalho);
        medir(m_cabecalho);
    }
}

// The columns and their places, the row count and the indent: the last
// setting given wins. They hold for the whole table.
void DocumentoImpressao::LeiauteTabela::prepararGrade() {
    m_nColunas = static_cast<int>(m_t.larguras.size());
    double recuo = 0;
    for (const Configuracao& c : m_t.configuracoes) {
        if (c.prop == PropriedadeCelula::Colunas) m_nColunas = std::max(0, c.valor.toInt());
        else if (c.prop == PropriedadeCelula::Linhas) m_limite = std::max(0, c.valor.toInt());
        else if (c.prop == PropriedadeCelula::RecuoTabela) recuo = c.valor.toDouble();
    }
    if (m_nColunas == 0) return;
    m_temCabecalho = !m_t.cabecalho.isEmpty();
    QList<double> larguras;
    for (int c = 0; c < m_nColunas; ++c) larguras << (c < m_t.larguras.size() ? m_t.larguras.at(c) : kLarguraPadrao);
    for (const Configuracao& cfg : m_t.configuracoes) {
        if (cfg.prop != PropriedadeCelula::LarguraColuna) continue;
        const auto [c1, c2] = faixa(cfg.c1, cfg.c2, 1, m_nColunas);
        for (int c = c1; c <= c2; ++c) larguras[c - 1] = cfg.valor.toDouble();
    }
    m_xColuna.assign(static_cast<size_t>(m_nColunas + 1), 0);
    m_xColuna[0] = m_doc.m_margemEsquerda + recuo;
    for (int c = 0; c < m_nColunas; ++c) m_xColuna[c + 1] = m_xColuna[c] + larguras.at(c);
    m_cobertaAte.assign(static_cast<size_t>(m_nColunas), 0);
    m_borda = m_doc.m_bordaTabela;
}

// A row's cells before any setting: the column's alignment, the table's
// font and colour, the body shade.
LinhaTabela DocumentoImpressao::LeiauteTabela::linhaPadrao(int numero, const QStringList& textos) const {
    LinhaTabela linha;
    linha.numero = numero;
    linha.celulas.resize(static_cast<size_t>(m_nColunas));
    for (int c = 0; c < m_nColunas; ++c) {
        Celula& cel = linha.celulas[c];
        const Horizontal h = c < m_t.alinhamentos.size() ? m_t.alinhamentos.at(c) : Horizontal::Esquerda;
        cel.alinhamento = comHorizontal(h, Vertical::Topo);
        cel.fonte = m_t.fonte;
        cel.cor = m_t.corTexto;
        cel.texto = textos.value(c);
        if (numero > 0) cel.fundo = m_t.sombra;
    }
    return linha;
}

void DocumentoImpressao::LeiauteTabela::receber(const QStringList& textos) {
    if (vazia()) return;
    registrarConfiguracoesNovas();
    if (m_proxima > m_limite) return;
    LinhaTabela linha = linhaPadrao(m_proxima++, textos);
    aplicarConfiguracoes(linha);
    marcarExpansoes(linha);
    m_fimBloco = std::max(m_fimBloco, linha.numero);
    for (const Celula& cel : linha.celulas)
        if (!cel.coberta) m_fimBloco = std::max(m_fimBloco, linha.numero + cel.linhas - 1);
    m_bloco.push_back(std::move(linha));
    if (m_bloco.back().numero >= m_fimBloco) {
        medirBloco();
        colocarBloco();
    }
}

void DocumentoImpressao::LeiauteTabela::terminar() {
    if (vazia()) return;
    registrarConfiguracoesNovas();
    while (m_proxima <= m_limite && m_limite != INT_MAX) receber({});
    if (!m_bloco.empty()) {
        // Spans that reach past the last row end at it.
        const int ultima = m_bloco.back().numero;
        for (LinhaTabela& linha : m_bloco)
            for (Celula& cel : linha.celulas) cel.linhas = std::min(cel.linhas, ultima - linha.numero + 1);
        medirBloco();
        colocarBloco();
    }
    if (!m_algumaColocada && m_temCabecalho) {
        if (m_doc.precisaQuebrar(m_cabecalho.altura)) m_doc.comecarPagina(true);
        m_topoSegmento = m_doc.m_y;
        colocarLinha(m_cabecalho, &m_cabecalho.altura, 1);
    }
    fecharSegmento();
}

// ---------------------------------------------------------------- settings

// Settings given since the last row join the waiting list, by their first
// body row; a setting for rows already built starts at the next one.
void DocumentoImpressao::LeiauteTabela::registrarConfiguracoesNovas() {
    const std::vector<Configuracao>& todas = m_t.configuracoes;
    for (; m_configuracoesVistas < todas.size(); ++m_configuracoesVistas) {
        const Configuracao& cfg = todas[m_configuracoesVistas];
        if (cfg.prop == PropriedadeCelula::Linhas) m_limite = std::max(0, cfg.valor.toInt());
        if (ehDaTabelaInteira(cfg.prop)) continue;
        auto [l1, l2] = faixa(cfg.l1, cfg.l2, 1, INT_MAX);
        l1 = std::max(l1, m_proxima);
        if (l1 <= l2) m_aguardando.emplace(l1, m_configuracoesVistas);
    }
}

void DocumentoImpressao::LeiauteTabela::aplicarConfiguracoes(LinhaTabela& linha) {
    registrarConfiguracoesNovas();
    const int r = linha.numero;
    while (!m_aguardando.empty() && m_aguardando.begin()->first <= r) {
        const size_t i = m_aguardando.begin()->second;
        m_ativas[i] = faixa(m_t.configuracoes[i].l1, m_t.configuracoes[i].l2, 1, INT_MAX).second;
        m_aguardando.erase(m_aguardando.begin());
    }
    for (auto it = m_ativas.begin(); it != m_ativas.end();) {
        if (it->second < r) {
            it = m_ativas.erase(it);
            continue;
        }
        aplicar(m_t.configuracoes[it->first], linha);
        ++it;
    }
}

// One setting on the cells of a row it covers (the caller chose the rows,
// except for the caption row, which is checked here).
void DocumentoImpressao::LeiauteTabela::aplicar(const Configuracao& cfg, LinhaTabela& linha) const {
    if (ehDaTabelaInteira(cfg.prop)) return;
    if (linha.numero == 0) {
        const auto [l1, l2] = faixa(cfg.l1, cfg.l2, 0, INT_MAX);
        if (l1 > 0 || l2 < 0) return;
    }
    if (cfg.prop == PropriedadeCelula::AlturaLinha) {
        linha.alturaFixa = cfg.valor.toDouble();
        return;
    }
    const auto [c1, c2] = faixa(cfg.c1, cfg.c2, 1, m_nColunas);
    for (int c = c1; c <= c2; ++c) {
        Celula& cel = linha.celulas[c - 1];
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

// Spans: the cells a span covers draw nothing of their own. The caption row
// spans columns only; a body span ends at the row count when one is set.
void DocumentoImpressao::LeiauteTabela::marcarExpansoes(LinhaTabela& linha) {
    const int r = linha.numero;
    for (int c = 0; c < m_nColunas; ++c) {
        Celula& cel = linha.celulas[c];
        if (r > 0 && m_cobertaAte[c] >= r) cel.coberta = true;
        if (cel.coberta) continue;
        cel.colunas = std::min(cel.colunas, m_nColunas - c);
        cel.linhas = r == 0 ? 1 : std::min<qint64>(cel.linhas, qint64(m_limite) - r + 1);
        for (int cc = c + 1; cc < c + cel.colunas; ++cc) linha.celulas[cc].coberta = true;
        if (r > 0)
            for (int cc = c; cc < c + cel.colunas; ++cc) m_cobertaAte[cc] = std::max(m_cobertaAte[cc], r + cel.linhas - 1);
    }
}

// ---------------------------------------------------------------- measuring

// The lines of each cell, measured once for the heights and the drawing;
// then the row's height: a fixed height stays, otherwise the tallest cell
// that spans no other row.
void DocumentoImpressao::LeiauteTabela::medir(LinhaTabela& linha) const {
    linha.medidas.assign(static_cast<size_t>(m_nColunas), {});
    linha.larguraUnica.assign(static_cast<size_t>(m_nColunas), -1);
    for (int c = 0; c < m_nColunas; ++c) {
        Celula& cel = linha.celulas[c];
        if (cel.coberta) continue;
        if (fontes::ehSimbolo(cel.fonte.nome)) cel.texto = fontes::traduzirSimbolo(cel.texto);
        const double w = m_xColuna[c + cel.colunas] - m_xColuna[c] - 2 * kFolgaHorizontal;
        const double largura = std::max(1.0, w);
        const double unica = fontes::larguraLinhaUnica(cel.fonte, cel.texto, largura);
        if (unica >= 0) linha.larguraUnica[c] = unica;
        else linha.medidas[c] = linhasQuebradas(cel, largura);
    }
    if (linha.alturaFixa >= 0) {
        linha.altura = linha.alturaFixa;
        return;
    }
    linha.altura = 0;
    for (int c = 0; c < m_nColunas; ++c) {
        const Celula& cel = linha.celulas[c];
        if (!cel.coberta && cel.linhas == 1) linha.altura = std::max(linha.altura, alturaTexto(linha, c));
    }
    if (linha.altura == 0) linha.altura = fontes::alturaLinha(m_t.fonte) + 2 * kFolgaVertical;
}

// Texts that wrap repeat down a column (a situation, a kind of document),
// handed over as the same text: their lines are measured once.
QList<fontes::LinhaMedida> DocumentoImpressao::LeiauteTabela::linhasQuebradas(const Celula& cel, double largura) const {
    for (auto it = m_linhasGuardadas.begin(); it != m_linhasGuardadas.end(); ++it) {
        if (it->texto.constData() != cel.texto.constData() || it->texto.size() != cel.texto.size() ||
            it->largura != largura || it->fonte != cel.fonte)
            continue;
        std::rotate(m_linhasGuardadas.begin(), it, it + 1);
        return m_linhasGuardadas.front().linhas;
    }
    constexpr size_t kGuardadas = 16;
    m_linhasGuardadas.insert(m_linhasGuardadas.begin(),
                             {cel.texto, cel.fonte, largura, fontes::medirLinhas(cel.fonte, cel.texto, largura)});
    if (m_linhasGuardadas.size() > kGuardadas) m_linhasGuardadas.pop_back();
    return m_linhasGuardadas.front().linhas;
}

double DocumentoImpressao::LeiauteTabela::alturaTexto(const LinhaTabela& linha, int c) const {
    return linhasCelula(linha, c) * fontes::alturaLinha(linha.celulas[c].fonte) + 2 * kFolgaVertical;
}

// Each row of the block measured; a cell spanning rows widens the last of
// them that has no fixed height.
void DocumentoImpressao::LeiauteTabela::medirBloco() {
    for (LinhaTabela& linha : m_bloco) medir(linha);
    for (size_t k = 0; k < m_bloco.size(); ++k) {
        for (int c = 0; c < m_nColunas; ++c) {
            const Celula& cel = m_bloco[k].celulas[c];
            if (cel.coberta || cel.linhas < 2) continue;
            double tem = 0;
            int livre = -1;
            for (size_t kk = k; kk < k + cel.linhas; ++kk) {
                tem += m_bloco[kk].altura;
                if (m_bloco[kk].alturaFixa < 0) livre = static_cast<int>(kk);
            }
            const double precisa = alturaTexto(m_bloco[k], c);
            if (precisa > tem && livre >= 0) m_bloco[livre].altura += precisa - tem;
        }
    }
}

// ---------------------------------------------------------------- page flow

// The block goes on this page when it fits (with the caption row when it
// opens the page), else on a new page under the caption row again.
void DocumentoImpressao::LeiauteTabela::colocarBloco() {
    m_alturas.clear();
    double alturaBloco = 0;
    for (const LinhaTabela& linha : m_bloco) {
        m_alturas.push_back(linha.altura);
        alturaBloco += linha.altura;
    }
    const double cab = m_temCabecalho && m_primeiraDoSegmento ? m_cabecalho.altura : 0;
    if (m_doc.precisaQuebrar(alturaBloco + cab)) {
        fecharSegmento();
        m_doc.comecarPagina(true);
        m_primeiraDoSegmento = true;
    }
    if (m_primeiraDoSegmento) {
        m_topoSegmento = m_doc.m_y;
        if (m_temCabecalho) colocarLinha(m_cabecalho, &m_cabecalho.altura, 1);
        m_primeiraDoSegmento = false;
    }
    for (size_t k = 0; k < m_bloco.size(); ++k) colocarLinha(m_bloco[k], m_alturas.data() + k, m_alturas.size() - k);
    m_bloco.clear();
    m_fimBloco = 0;
    m_algumaColocada = true;
}

// `alturas`: the heights of this row and of the `quantas` - 1 rows after it in its block.
void DocumentoImpressao::LeiauteTabela::colocarLinha(const LinhaTabela& linha, const double* alturas,
                                                     size_t quantas) {
    LinhaColocada colocada{linha.numero == 0, m_doc.m_y, linha.altura, {}};
    for (int c = 0; c < m_nColunas; ++c) {
        const Celula& cel = linha.celulas[c];
        colocada.celulas.push_back({cel.coberta, cel.colunas, cel.linhas});
        if (cel.coberta) continue;
        double alturaCel = 0;
        for (size_t k = 0; k < static_cast<size_t>(cel.linhas) && k < quantas; ++k) alturaCel += alturas[k];
        desenharCelula(linha, c, m_doc.m_y, alturaCel);
    }
    m_segmento.push_back(std::move(colocada));
    m_doc.m_y += linha.altura;
    m_doc.m_paginaVazia = false;
}

void DocumentoImpressao::LeiauteTabela::desenharCelula(const LinhaTabela& linha, int c, double topo, double altura) {
    const Celula& cel = linha.celulas[c];
    const QRectF area(m_xColuna[c], topo, m_xColuna[c + cel.colunas] - m_xColuna[c], altura);
    if (cel.fundo.isValid()) {
        ItemImpressao::Detalhes fundo;
        fundo.preenchimento = cel.fundo;
        m_doc.adicionarItem(ItemImpressao::Tipo::Retangulo, area, {}, std::move(fundo));
    }
    const double h = fontes::alturaLinha(cel.fonte);
    const double total = h * linhasCelula(linha, c);
    double y = area.top() + kFolgaVertical;
    if (verticalDe(cel.alinhamento) == Vertical::Meio) y = area.top() + (area.height() - total) / 2;
    else if (verticalDe(cel.alinhamento) == Vertical::Base) y = area.bottom() - kFolgaVertical - total;
    auto desenhar = [&](const QString& texto, double w) {
        if (!texto.isEmpty()) {
            double x = area.left() + kFolgaHorizontal;
            if (horizontalDe(cel.alinhamento) == Horizontal::Centro) x = area.left() + (area.width() - w) / 2;
            else if (horizontalDe(cel.alinhamento) == Horizontal::Direita) x = area.right() - kFolgaHorizontal - w;
            m_doc.adicionarTexto(texto, cel.fonte, cel.cor, x, y, w);
        }
        y += h;
    };
    if (linha.larguraUnica[c] >= 0) {
        desenhar(cel.texto, linha.larguraUnica[c]);
        return;
    }
    for (const fontes::LinhaMedida& l : linha.medidas[c]) desenhar(l.texto, l.largura);
}

// The rules of the part of the table on the current page.
void DocumentoImpressao::LeiauteTabela::fecharSegmento() {
    if (m_segmento.empty()) return;
    const double topo = m_topoSegmento;
    const double base = m_doc.m_y;
    const double esq = m_xColuna.front();
    const double dir = m_xColuna.back();
    const BordaTabela b = m_borda;
    auto regra = [this](double x1, double y1, double x2, double y2) { m_doc.linha(x1, y1, x2, y2); };
    const bool caixa = b == BordaTabela::Todas || b == BordaTabela::CaixaLinhas || b == BordaTabela::CaixaColunas;
    const bool colunas =
        b == BordaTabela::ColunasSuperiorInferior || b == BordaTabela::Todas || b == BordaTabela::CaixaColunas;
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
    // Rules between cells, joined where one continues another: a column rule
    // runs the height of the page's rows in one line, not one per row.
    std::map<double, std::vector<std::pair<double, double>>> verticais;    // x -> runs of y
    std::map<double, std::vector<std::pair<double, double>>> horizontais;  // y -> runs of x
    auto juntar = [](std::vector<std::pair<double, double>>& trechos, double a, double b) {
        if (!trechos.empty() && std::abs(trechos.back().second - a) < 0.5) trechos.back().second = b;
        else trechos.emplace_back(a, b);
    };
    for (size_t k = 0; k < m_segmento.size(); ++k) {
        const LinhaColocada& linha = m_segmento[k];
        for (int c = 0; c < m_nColunas; ++c) {
            const LinhaColocada::Expansao& cel = linha.celulas[c];
            if (cel.coberta) continue;
            double fundoCel = linha.y;
            for (size_t kk = k; kk < k + cel.linhas && kk < m_segmento.size(); ++kk) fundoCel += m_segmento[kk].altura;
            const double direitaCel = m_xColuna[c + cel.colunas];
            if (colunas && direitaCel < dir - 0.5) juntar(verticais[direitaCel], linha.y, fundoCel);
            if (linhasInternas && fundoCel < base - 0.5) juntar(horizontais[fundoCel], m_xColuna[c], direitaCel);
        }
    }
    for (auto& [x, trechos] : verticais) {
        std::sort(trechos.begin(), trechos.end());
        std::vector<std::pair<double, double>> unidos;
        for (const auto& [a, b] : trechos) juntar(unidos, a, b);
        for (const auto& [a, b] : unidos) regra(x, a, x, b);
    }
    for (auto& [y, trechos] : horizontais) {
        std::sort(trechos.begin(), trechos.end());
        std::vector<std::pair<double, double>> unidos;
        for (const auto& [a, b] : trechos) juntar(unidos, a, b);
        for (const auto& [a, b] : unidos) regra(a, y, b, y);
    }
    // The caption row is set off from the body when the table has rules.
    const LinhaColocada& primeira = m_segmento.front();
    if (primeira.cabecalho && b != BordaTabela::Nenhuma && !linhasInternas && m_segmento.size() > 1)
        regra(esq, primeira.y + primeira.altura, dir, primeira.y + primeira.altura);
    m_segmento.clear();
}

}  // namespace kvo
