#pragma once
// The print document every printed output is composed on: reports, the
// payment slip, receipts. It keeps a current state (position, margins, font,
// alignment, pen, brush, table border...) that stays as set until changed,
// and records pages of positioned items as the drawing operations run. One
// renderer (RenderizadorImpressao.h) paints the recorded pages on a PDF, a
// printer or the preview.
//
// All positions and sizes are in twips (1440 per inch) from the top-left
// corner of the page; font sizes in points; colours as QColor (a report's
// &HE0E0E0 is QColor(0xE0, 0xE0, 0xE0)).

#include "platform/FontesImpressao.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QPicture>
#include <QRectF>
#include <QSet>
#include <QSharedData>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kvo {

class Database;
class RowView;

// Horizontal position between the margins (or inside a cell or a text box)
// and vertical position, which only table cells and text boxes show.
enum class Alinhamento {
    EsquerdaTopo, DireitaTopo, CentroTopo,
    EsquerdaMeio, DireitaMeio, CentroMeio,
    EsquerdaBase, DireitaBase, CentroBase,
};
enum class Horizontal { Esquerda, Centro, Direita };
enum class Vertical { Topo, Meio, Base };
Horizontal horizontalDe(Alinhamento a);
Vertical verticalDe(Alinhamento a);

// The rules drawn around and inside the next table.
enum class BordaTabela {
    Nenhuma,
    Inferior,                  // a rule under the table
    Superior,                  // a rule above it
    SuperiorInferior,          // rules above and below
    ColunasSuperiorInferior,   // column rules with rules above and below
    Todas,                     // every rule
    CaixaLinhas,               // outer box with row rules
    CaixaColunas,              // outer box with column rules
};

enum class Orientacao { Retrato, Paisagem };
enum class FormatoExportacao { Nenhum, Pdf };

// Settings of the cells of the table being built (see celula()).
enum class PropriedadeCelula {
    Linhas,           // number of body rows (whole table)
    Colunas,          // number of columns (whole table)
    RecuoTabela,      // left indent of the whole table, twips
    LarguraColuna,    // twips
    AlturaLinha,      // twips; a row given a height keeps exactly that height
    ExpandirColunas,  // column span of the cell
    ExpandirLinhas,   // row span of the cell
    Texto,
    Alinhamento,      // an Alinhamento (QVariant::fromValue or its int)
    CorFundo,         // QColor
    CorTexto,         // QColor
    FonteNome,
    FonteTamanho,
    FonteNegrito,
    FonteItalico,
    FonteSublinhado,
};

// One thing drawn on a page. A long report holds hundreds of thousands of
// them, so an item keeps its place and text, and shares what it is drawn
// with (font, colours, pen, and the shape of a rule, picture or bar code)
// with the items drawn alike.
struct ItemImpressao {
    enum class Tipo : quint8 { Texto, Linha, Retangulo, Figura, Barras };
    // Figura: the picture (vector when `desenho` is not empty, else raster).
    struct Figura {
        QImage imagem;
        QPicture desenho;
    };
    struct Detalhes : QSharedData {
        FonteImpressao fonte;      // Texto: the font as the report named it
        QString familia;           // Texto: the font family used for it
        double ascendente = 0;     // Texto: baseline below area.top()
        QColor cor = Qt::black;    // text, line or outline colour
        QColor preenchimento;      // Retangulo: fill; invalid = none
        double larguraCaneta = 0;  // Linha, Retangulo outline (0 = no outline)
        QLineF linha;              // Linha
        std::shared_ptr<const Figura> figura;
        QList<QRectF> barras;      // Barras: each bar, in page coordinates
    };

    Tipo tipo = Tipo::Texto;
    // Texto: the line box (left, top, advance width, line height).
    // Retangulo, Figura, Barras: the rectangle covered.
    QRectF area;
    QString texto;             // Texto: one line, as shown; Barras: the digits
    QExplicitlySharedDataPointer<Detalhes> detalhes;

    const FonteImpressao& fonte() const { return d().fonte; }
    const QString& familia() const { return d().familia; }
    double ascendente() const { return d().ascendente; }
    const QColor& cor() const { return d().cor; }
    const QColor& preenchimento() const { return d().preenchimento; }
    double larguraCaneta() const { return d().larguraCaneta; }
    const QLineF& linha() const { return d().linha; }
    const Figura* figura() const { return d().figura.get(); }
    const QList<QRectF>& barras() const { return d().barras; }

private:
    const Detalhes& d() const;
};

struct PaginaImpressao {
    std::vector<ItemImpressao> itens;
    // The texts of the page, in drawing order.
    QStringList textos() const;
    // The first text item equal to `texto`, or nullptr.
    const ItemImpressao* procurarTexto(const QString& texto) const;
};

class DocumentoImpressao {
public:
    DocumentoImpressao();
    ~DocumentoImpressao();
    DocumentoImpressao(const DocumentoImpressao&) = delete;
    DocumentoImpressao& operator=(const DocumentoImpressao&) = delete;

    // ---- document and pages
    // Discards the pages drawn before and begins the first page, on the
    // paper and orientation of the program's printer (the printer service)
    // when one is installed.
    void iniciarDocumento();
    // Ends the current page and begins the next.
    void novaPagina();
    // Ends the document: raises the end event, writes page headers and
    // footers, and writes the export file when one is set.
    void finalizarDocumento();
    bool documentoAberto() const { return m_aberto; }
    int numeroPaginas() const { return static_cast<int>(m_paginas.size()); }
    const std::vector<PaginaImpressao>& paginas() const { return m_paginas; }
    const PaginaImpressao& pagina(int numero) const { return m_paginas.at(numero - 1); }

    // Raised whenever a page begins, the first and automatic ones included.
    void definirAoIniciarPagina(std::function<void()> f) { m_aoIniciarPagina = std::move(f); }
    // Raised by finalizarDocumento before the document is closed.
    void definirAoFinalizarDocumento(std::function<void()> f) { m_aoFinalizar = std::move(f); }

    // ---- page size, orientation and margins
    // Paper size in portrait, twips (A4 by default).
    QSizeF papel() const { return m_papel; }
    void definirOrientacao(Orientacao o) { m_orientacao = o; }
    Orientacao orientacao() const { return m_orientacao; }
    double larguraPagina() const;
    double alturaPagina() const;
    double margemEsquerda() const { return m_margemEsquerda; }
    double margemDireita() const { return m_margemDireita; }
    double margemInferior() const { return m_margemInferior; }
    // A margin set where nothing has yet been written (at the top of a page,
    // at the start of a line) moves the current position with it.
    void definirMargemEsquerda(double v);
    void definirMargemSuperior(double v);
    void definirMargemDireita(double v) { m_margemDireita = v; }

    // ---- current position
    double posicaoX() const { return m_x; }
    double posicaoY() const { return m_y; }
    void definirPosicaoX(double v) { m_x = v; }
    void definirPosicaoY(double v);

    // ---- text settings
    const FonteImpressao& fonte() const { return m_fonte; }
    void definirFonte(const FonteImpressao& f) { m_fonte = f; }
    void definirFonteNome(const QString& v) { m_fonte.nome = v; }
    void definirFonteTamanho(double v) { m_fonte.tamanho = v; }
    void definirFonteNegrito(bool v) { m_fonte.negrito = v; }
    void definirFonteItalico(bool v) { m_fonte.italico = v; }
    void definirFonteSublinhado(bool v) { m_fonte.sublinhado = v; }
    QColor corTexto() const { return m_corTexto; }
    void definirCorTexto(const QColor& c) { m_corTexto = c; }
    Alinhamento alinhamento() const { return m_alinhamento; }
    void definirAlinhamento(Alinhamento a) { m_alinhamento = a; }
    // Extra space after each paragraph, twips.
    double espacamentoParagrafo() const { return m_espacamentoParagrafo; }
    void definirEspacamentoParagrafo(double v) { m_espacamentoParagrafo = v; }
    // Line spacing, per cent of the font's line height.
    double espacamentoLinhas() const { return m_espacamentoLinhas; }
    void definirEspacamentoLinhas(double v) { m_espacamentoLinhas = v; }
    // Texts repeated at the top and bottom of every page, "left|centre|right";
    // "%d" becomes the page number. Each page keeps those in force when it began.
    QString cabecalho() const { return m_cabecalho; }
    void definirCabecalho(const QString& v) { m_cabecalho = v; }
    QString rodape() const { return m_rodape; }
    void definirRodape(const QString& v) { m_rodape = v; }

    // ---- pen and brush
    double larguraCaneta() const { return m_larguraCaneta; }
    void definirLarguraCaneta(double v) { m_larguraCaneta = v; }
    QColor corCaneta() const { return m_corCaneta; }
    void definirCorCaneta(const QColor& c) { m_corCaneta = c; }
    // Shade of text boxes and boxes; invalid = no shade.
    QColor corPincel() const { return m_corPincel; }
    void definirCorPincel(const QColor& c) { m_corPincel = c; }

    // ---- text
    // Writes the text and ends the line; an empty text on an empty line
    // writes a blank line. Paragraph spacing follows it.
    void paragrafo(const QString& texto);
    // Writes at the current position without ending the line; a line break
    // inside the text starts a new line, a tab moves to the next tab stop.
    void texto(const QString& texto);
    // Writes inside a rectangle in the current font and alignment, shading it
    // with the brush colour; the current position does not move.
    void caixaTexto(const QString& texto, double esquerda, double topo, double largura, double altura);

    // ---- drawing
    void linha(double x1, double y1, double x2, double y2);
    // A box outlined with the pen and filled with the brush colour.
    void retangulo(double x1, double y1, double x2, double y2);
    // A picture scaled into the rectangle of its two corners.
    void figura(const QImage& imagem, double x1, double y1, double x2, double y2);
    void figura(const QPicture& desenho, double x1, double y1, double x2, double y2);
    // An Interleaved 2 of 5 bar code drawn as bars filling the rectangle.
    // False (nothing drawn) when the text is not an even number of digits.
    bool codigoBarrasIntercalado2de5(const QString& digitos, double esquerda, double topo, double largura,
                                     double altura);

    // ---- tables
    BordaTabela bordaTabela() const { return m_bordaTabela; }
    void definirBordaTabela(BordaTabela b) { m_bordaTabela = b; }
    // Begins a table.
    void iniciarTabela();
    // Gives the columns ("1200|>900|<2000": widths in twips, each optionally
    // after "<" left or ">" right or "^" centre; the marks "+" and "=" are
    // accepted and change nothing), the caption texts ("a|b|c", none when
    // empty: fixed captions written in the code), body rows (one text per
    // column, any character allowed) and a body shade.
    void adicionarTabela(const QString& formato, const QString& cabecalho = {}, const QList<QStringList>& corpo = {},
                         const QColor& sombraCorpo = {});
    // Adds one body row: one text per column, any character allowed.
    void adicionarLinha(const QStringList& celulas);
    // From here on the table is laid out as its body arrives: the caption row
    // and the settings given so far hold, each row added is placed on the page
    // as soon as the rows its row spans join are in, and is then let go.
    // Settings given later apply to the rows that arrive after them; the
    // columns and their widths are fixed here.
    void iniciarCorpo();
    // Feeds the body from the database's streaming read, one row per result
    // row, its texts made by `celulas`; laid out as they arrive (iniciarCorpo).
    using CelulasDaLinha = std::function<QStringList(const RowView&)>;
    void adicionarLinhas(Database& db, const QString& sql, const QVariantList& parametros,
                         const CelulasDaLinha& celulas);
    void adicionarLinhas(Database& db, const QString& sql, const QVariantMap& parametros,
                         const CelulasDaLinha& celulas);
    // Body rows added to the open table so far.
    int linhasTabela() const { return m_tabela.linhasRecebidas; }
    // A cell setting for rows linha1..linha2 and columns coluna1..coluna2.
    // Rows are counted from 1, row 0 is the caption row; columns from 1;
    // kTodas in a row or column stands for all of them (caption included).
    // A later setting overrides an earlier one for the cells it covers.
    static constexpr int kTodas = -1;
    void celula(PropriedadeCelula p, int linha1, int coluna1, int linha2, int coluna2, const QVariant& valor);
    void celula(PropriedadeCelula p, int linha, int coluna, const QVariant& valor) {
        celula(p, linha, coluna, linha, coluna, valor);
    }
    // A setting for the whole table.
    void tabela(PropriedadeCelula p, const QVariant& valor) { celula(p, kTodas, kTodas, kTodas, kTodas, valor); }
    // The lines a cell `largura` twips wide wraps the text into in the font,
    // within the cell's inner margins.
    static int contarLinhasCelula(const FonteImpressao& fonte, const QString& texto, double largura);
    // Draws the table at the current position, starting at the left margin
    // plus the indent, and moves the position below it. Rows that pass the
    // bottom margin go to a new page, under the caption row again.
    void finalizarTabela();

    // ---- overlay: drawing on a finished page
    void abrirSobreposicao(int numeroPagina);
    void fecharSobreposicao();

    // ---- export
    QString arquivoExportacao() const { return m_arquivoExportacao; }
    void definirArquivoExportacao(const QString& v) { m_arquivoExportacao = v; }
    FormatoExportacao formatoExportacao() const { return m_formatoExportacao; }
    void definirFormatoExportacao(FormatoExportacao f) { m_formatoExportacao = f; }
    // The reason the export file could not be written, empty when it was.
    QString erroExportacao() const { return m_erroExportacao; }

    // ---- printers
    // The number of printers the program sees (the printer service).
    static int dispositivosImpressora();

private:
    struct Configuracao {
        PropriedadeCelula prop;
        int l1, c1, l2, c2;
        QVariant valor;
    };
    class LeiauteTabela;  // lays rows out as they come (DocumentoImpressaoTabela.cpp)
    struct Tabela {
        Tabela();
        Tabela(Tabela&&) noexcept;
        Tabela& operator=(Tabela&&) noexcept;
        ~Tabela();
        bool aberta = false;
        QList<double> larguras;
        QList<Horizontal> alinhamentos;
        QStringList cabecalho;
        std::vector<QStringList> corpo;  // rows given before the layout began
        int linhasRecebidas = 0;
        QColor sombra;
        FonteImpressao fonte;
        QColor corTexto;
        std::vector<Configuracao> configuracoes;
        std::unique_ptr<LeiauteTabela> leiaute;  // set once the body flows
    };
    struct CabecalhoPagina {
        QString cabecalho, rodape;
        FonteImpressao fonte;
        QColor cor;
    };

    PaginaImpressao& paginaAtual();
    void comecarPagina(bool automatica);
    bool precisaQuebrar(double altura) const;
    double limiteInferior() const { return alturaPagina() - m_margemInferior; }
    void colocarSegmento(const QString& segmento);
    void colocarTexto(const QString& t, double x, double topo);
    void terminarLinha();
    void escreverCabecalhosRodapes();
    void adicionarItem(ItemImpressao::Tipo tipo, const QRectF& area, const QString& texto,
                       ItemImpressao::Detalhes detalhes);
    void adicionarItem(ItemImpressao::Tipo tipo, const QRectF& area, const QString& texto,
                       const QExplicitlySharedDataPointer<ItemImpressao::Detalhes>& detalhes);
    void adicionarTexto(const QString& texto, const FonteImpressao& fonte, const QColor& cor, double x, double topo,
                        double largura);
    // Items drawn alike share their details: the last few kinds in use are
    // kept to be handed out again.
    QExplicitlySharedDataPointer<ItemImpressao::Detalhes> compartilhar(ItemImpressao::Detalhes detalhes);
    std::vector<QExplicitlySharedDataPointer<ItemImpressao::Detalhes>> m_detalhesRecentes;
    std::vector<QExplicitlySharedDataPointer<ItemImpressao::Detalhes>> m_regrasRecentes;
    struct EstiloTexto {
        FonteImpressao fonte;
        QColor cor;
        double alturaLinha = 0;
        QExplicitlySharedDataPointer<ItemImpressao::Detalhes> detalhes;
    };
    EstiloTexto m_ultimoEstilo;  // the style of the last text item drawn
    QSet<QString> m_textos;  // the texts drawn while the document is built
    std::array<QString, 256> m_textosVistos;  // some of them, by where their characters are

    std::vector<PaginaImpressao> m_paginas;
    std::vector<CabecalhoPagina> m_cabecalhosPaginas;
    int m_indicePagina = -1;
    bool m_aberto = false;
    bool m_emEvento = false;
    int m_sobreposicao = 0;
    double m_xSalvo = 0, m_ySalvo = 0;
    int m_indiceSalvo = -1;
    std::function<void()> m_aoIniciarPagina;
    std::function<void()> m_aoFinalizar;

    QSizeF m_papel{11906, 16838};
    Orientacao m_orientacao = Orientacao::Retrato;
    // The right margin leaves the 310 twips that the A4 layouts leave beside
    // their rules and widest tables; the others are an inch.
    double m_margemEsquerda = 1440, m_margemSuperior = 1440, m_margemDireita = 310, m_margemInferior = 1440;
    double m_x = 1440, m_y = 1440;
    double m_alturaLinhaAtual = 0;  // tallest text on the current line, 0 when empty
    bool m_linhaVazia = true;
    bool m_paginaVazia = true;      // nothing has advanced the position on this page
    double m_yAposInicio = 0;       // where the page's own content began (after its header)

    FonteImpressao m_fonte;
    QColor m_corTexto = Qt::black;
    Alinhamento m_alinhamento = Alinhamento::EsquerdaTopo;
    double m_espacamentoParagrafo = 0;
    double m_espacamentoLinhas = 100;
    QString m_cabecalho, m_rodape;
    double m_larguraCaneta = 6;
    QColor m_corCaneta = Qt::black;
    QColor m_corPincel;
    BordaTabela m_bordaTabela = BordaTabela::Nenhuma;
    Tabela m_tabela;

    QString m_arquivoExportacao;
    FormatoExportacao m_formatoExportacao = FormatoExportacao::Nenhum;
    QString m_erroExportacao;

};

}  // namespace kvo
