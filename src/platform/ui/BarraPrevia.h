#pragma once
// The buttons of a print preview: the zoom choices, the pages, printing.

#include <functional>

class QToolBar;
class QWidget;

namespace kvo {

class PreviaImpressao;

// A tool bar over `previa` with the zoom choices (whole page, page width,
// two pages, thumbnails), the previous and next page, and the print button,
// which runs `imprimir`. Every button reports its failure in the error box.
QToolBar* criarBarraPrevia(PreviaImpressao& previa, std::function<void()> imprimir, QWidget* pai);

}  // namespace kvo
