#pragma once
// Paints the recorded pages of a print document. The same painting serves
// the PDF file, the printer and the preview.

#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace kvo {

class DocumentoImpressao;
struct PaginaImpressao;

// Paints one page; the painter's coordinates must be twips from the top-left
// corner of the paper.
void desenharPagina(QPainter& pintor, const PaginaImpressao& pagina);

// Paints every page on a paged device (a PDF writer, a printer), one device
// page per document page. The device takes the document's paper and
// orientation, with no margins of its own. False when painting could not begin.
bool desenharDocumento(const DocumentoImpressao& doc, QPagedPaintDevice& dispositivo);

// Writes the document as a PDF file; false (with the reason) on failure.
bool exportarPdf(const DocumentoImpressao& doc, const QString& caminho, QString* erro = nullptr);

}  // namespace kvo
