#pragma once
// The print document on paper and on screen: printing on a printer and the
// modal preview, from which the user can print.

#include <QString>

#include <memory>

class QDialog;
class QPrinter;
class QWidget;

namespace kvo {

class DocumentoImpressao;

// Paints every page on the printer (its paper and orientation become the
// document's). False when the printer could not begin.
bool imprimir(const DocumentoImpressao& doc, QPrinter& impressora);

// Shows the document in the modal preview dialog (run through the dialog
// service), which paints the pages in view and whose buttons zoom, page and
// print on the program's printer (the printer service). Answers the
// dialog's result.
int visualizar(const DocumentoImpressao& doc, QWidget* pai = nullptr,
               const QString& titulo = QStringLiteral("Visualizar Relatórios"));
// The preview dialog visualizar() runs, made but not shown (it keeps its own
// printer; `doc` must outlive it).
std::unique_ptr<QDialog> criarVisualizacao(const DocumentoImpressao& doc, QWidget* pai = nullptr,
                                           const QString& titulo = QStringLiteral("Visualizar Relatórios"));

}  // namespace kvo
