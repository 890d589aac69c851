#pragma once
// The rows of the print preview's tool bar (see PercursoControles.h), shared
// by every window that hosts it: what each zoom and page button does to the
// window's preview, and the print button opening the print dialog.

#include "support/PercursoControles.h"

namespace kvo {
class DocumentoImpressao;
}

namespace kvo::test {

// A document of three pages, enough for the page buttons to move both ways.
void montarTresPaginas(DocumentoImpressao& doc);

// The bar's rows over the preview of that objectName, which starts as the
// window shows it: the whole first page of a document of three pages.
TabelaControles linhasBarraPrevia(const QString& nomePrevia);

}  // namespace kvo::test
