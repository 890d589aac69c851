#pragma once
// The on-screen preview of a print document. It keeps only a pointer to the
// recorded document and paints a page when that page is in view, at the
// current zoom, so a document of thousands of pages opens at once and the
// preview costs no memory for the pages it has shown.

#include <QAbstractScrollArea>
#include <QPageLayout>

namespace kvo {

class DocumentoImpressao;

class PreviaImpressao : public QAbstractScrollArea {
    Q_OBJECT
public:
    // One page a row, two pages side by side, or as many small pages a row
    // as the width holds.
    enum class Modo { PaginaUnica, DuasPaginas, Miniaturas };

    explicit PreviaImpressao(QWidget* pai = nullptr);

    // The document shown (not owned; it must outlive the preview or be
    // replaced first). Shows its first page.
    void definirDocumento(const DocumentoImpressao* doc);
    int numeroPaginas() const;
    QPageLayout::Orientation orientacao() const;

    Modo modo() const { return m_modo; }
    void definirModo(Modo modo);
    // The zoom follows the window: the whole page (or pair) in view, or the
    // page's width across it. Thumbnails have a fixed size.
    void ajustarPagina();
    void ajustarLargura();
    // Pixels on screen per twip of the page.
    double escala() const { return m_escala; }

    // The page at the top of the view, from 1 (0 with no page).
    int paginaAtual() const { return m_paginaAtual; }
    // Brings page `numero` (clamped to the document) to the top of the view.
    void irParaPagina(int numero);

    // How many times a page has been painted since the preview was made.
    qint64 paginasDesenhadas() const { return m_paginasDesenhadas; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class Ajuste { Pagina, Largura };
    int colunas() const;
    int linhas() const;
    QSizeF tamanhoPagina() const;  // on screen, pixels
    void recalcular();
    void rolou();

    const DocumentoImpressao* m_doc = nullptr;
    Modo m_modo = Modo::PaginaUnica;
    Ajuste m_ajuste = Ajuste::Pagina;
    double m_escala = 0.05;
    int m_paginaAtual = 0;
    bool m_posicionando = false;
    qint64 m_paginasDesenhadas = 0;
};

}  // namespace kvo
