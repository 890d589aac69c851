#pragma once
// The print dialog of the report window: the system's printer queues and the
// toolkit's PDF writer. When the PDF writer is chosen the file name is
// already there: the document's own name, in the folder of the last PDF
// saved during this run (at first the user's documents folder, or home).

#include <QString>

class QPrinter;
class QWidget;

namespace kvo {

// Runs the print dialog (through the dialog service) on `impressora`, with
// `nomeDocumento` (without folder or ".pdf") as the proposed PDF file.
// Answers whether the user accepted; the printer then holds the choice.
bool escolherImpressao(QPrinter& impressora, const QString& nomeDocumento, QWidget* pai);

// The whole path proposed for the PDF of a document: the name made fit for
// a file (no folder separators or characters other systems refuse; a
// general name when nothing is left), ".pdf", in pastaArquivosPdf().
QString arquivoPdfProposto(const QString& nomeDocumento);
// Where a PDF is proposed: the folder used last, else documents, else home.
QString pastaArquivosPdf();
// Remembers the folder of a PDF written (ignored when it does not exist);
// an empty path forgets it (tests).
void lembrarArquivoPdf(const QString& caminho);

}  // namespace kvo
