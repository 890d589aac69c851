#pragma once
// What every printed document of the report window is composed on: the
// print document `vpRelatorio`, the state its page events read, the page
// header drawn on every page start by the report kind, the page numbers of
// the grouped withholding receipt and the authentication line. No widget:
// the window (reports/ui/frmRelatorios) owns one and shows what was composed.
//
// How a report composes (the contract for every drawing operation):
//  1. set FnmRelatorio to its kind (one of the constants below, or empty for
//     a document without page header), and the receipts FdsAutenticacao;
//  2. vpRelatorio().iniciarDocumento(): page 1 begins and gets its header;
//     every later page, begun with novaPagina() or by the document itself
//     when output passes the bottom margin, gets the header of the kind too;
//  3. draw; the grouped receipt sets FnuVia to the copy before the copy's
//     first page begins (so novaPagina() for copy 2 comes after FnuVia = 2)
//     and FnuViaAnexo to the copy only around its annex table;
//  4. vpRelatorio().finalizarDocumento(): the grouped receipt's pages are
//     numbered then; the window shows the document.

#include "platform/DocumentoImpressao.h"

#include <QPicture>
#include <QString>

namespace kvo {

// Report kinds: the name of the drawing operation that composes the document.
inline const QString kRelNotaFiscalUtilizada = QStringLiteral("VisualizarRelatorioNotaFiscalUtilizada");
inline const QString kRelCupomFiscalUtilizado = QStringLiteral("VisualizarRelatorioCupomFiscalUtilizado");
inline const QString kRelDocumentoFiscalRecebido = QStringLiteral("VisualizarRelatorioDocumentoFiscalRecebido");
inline const QString kRelMovimentoEconomico = QStringLiteral("VisualizarRelatorioMovimentoEconomico");
inline const QString kRelConsolidadoCCivil = QStringLiteral("VisualizarRelatorioConsolidadoCCivil");
inline const QString kRelConsolidadoPublicidade = QStringLiteral("VisualizarRelatorioConsolidadoPublicidade");
inline const QString kRelReciboRetencaoAgrupado = QStringLiteral("VisualizarReciboRetencaoAgrupadoISSFonte");

// The page header a report kind gets.
enum class TipoCabecalhoPagina {
    Nenhum,       // empty kind (slip, single receipt, delivery receipts) or unknown
    Relatorio,    // the four list reports: blank line, "KVO - QUARVELO", blank line, title
    Consolidado,  // the two consolidated reports: no blank line above "KVO - QUARVELO"
    Anexo,        // grouped receipt: the annex header while FnuViaAnexo is 1 or 2
};
TipoCabecalhoPagina tipoCabecalho(const QString& nmRelatorio);
// The title of a report or consolidated kind (empty for the others).
QString tituloRelatorio(const QString& nmRelatorio);

// The municipality's emblem, drawn by the slip, the receipts and the
// delivery-receipt pages (a vector picture of the program's own).
const QPicture& emblemaMunicipio();

class ComposicaoRelatorio {
public:
    ComposicaoRelatorio();
    ComposicaoRelatorio(const ComposicaoRelatorio&) = delete;
    ComposicaoRelatorio& operator=(const ComposicaoRelatorio&) = delete;

    DocumentoImpressao& vpRelatorio() { return m_documento; }
    const DocumentoImpressao& vpRelatorio() const { return m_documento; }
    // The emblem picture (the window's hidden imgPomba shows the same).
    const QPicture& imgPomba() const { return emblemaMunicipio(); }

    // Window state read by the page events (see the contract above).
    QString FnmRelatorio;
    int FnuViaAnexo = 0;     // 0, or the copy (1, 2) whose annex pages are drawn
    QString FdsAutenticacao;  // 32 upper-case hexadecimal digits of the receipt
    int FnuVia = 1;           // copy counter of the grouped receipt
    QString FdsArquivo;       // the name its PDF is proposed under (NomeArquivoDocumento.h)

    // New-page handler: the header of the report kind, on every page.
    void DesenharCabecalhoPagina();
    // End-of-document handler: numbers the grouped receipt's pages per copy.
    void NumerarPaginasRecibo();
    // "Autenticação: " and the code, bold, left, at the current position,
    // without ending the line; bold is off afterwards.
    void ImprimirAutenticacao(const QString& codigo);

private:
    DocumentoImpressao m_documento;
    int m_inicioVia2 = 0;
};

}  // namespace kvo
