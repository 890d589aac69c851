/*
 * Proposes and remembers where the print dialog's PDF goes. arquivoPdfProposto cleans the document
 * name and joins it to pastaArquivosPdf(). escolherImpressao writes that proposal into the
 * dialog's file box. When the user accepts PDF output, it hands the file to lembrarArquivoPdf,
 * which keeps its folder in one process-wide string for the next proposal.
 */
#include "platform/ui/DialogoImprimir.h"

#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kvo {

namespace {

// The folder of the last PDF written in this run; it stays empty until one is written and is
// checked again on each use, since the folder may have gone.
QString gPastaUsada;

// The toolkit's print dialog keeps the file of its PDF entry in this box; it
// is filled from the printer only when the dialog is built, so the proposal
// goes straight into it.
QLineEdit* campoArquivo(QPrintDialog& dialogo) {
    return dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
}

}  // namespace

QString pastaArquivosPdf() {
    // The order of the fallbacks: the remembered folder, then the user's documents folder, then
    // home, each taken only if it is an existing directory.
    if (!gPastaUsada.isEmpty() && QFileInfo(gPastaUsada).isDir()) return gPastaUsada;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
    return QDir::homePath();
}

void lembrarArquivoPdf(const QString& caminho) {
    if (caminho.isEmpty()) {
        gPastaUsada.clear();
        return;
    }
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (QFileInfo(pasta).isDir()) gPastaUsada = pasta;
}

QString arquivoPdfProposto(const QString& nomeDocumento) {
    // Backslash, slash, colon, asterisk, question mark, double quote, angle brackets, bar and each
    // control character below space become a dash; simplified() then collapses runs of whitespace.
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString nome = QString(nomeDocumento).replace(proibidos, QStringLiteral("-")).simplified();
    // A leading dot would hide the file.
    while (nome.startsWith(QLatin1Char('.'))) nome.remove(0, 1);
    // The extension is dropped so it is never doubled: "Caixa.PDF" becomes "Caixa.pdf", and
    // "..Resumo" becomes "Resumo.pdf".
    if (nome.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) nome.chop(4);
    nome = nome.trimmed();
    // A name of only dots or blanks, such as "...", ends up empty and takes the general name.
    if (nome.isEmpty()) nome = QStringLiteral("Relatório");
    return QDir(pastaArquivosPdf()).filePath(nome + QStringLiteral(".pdf"));
}

bool escolherImpressao(QPrinter& impressora, const QString& nomeDocumento, QWidget* pai) {
    const QString proposto = arquivoPdfProposto(nomeDocumento);
    // The printer's document name is the cleaned name without folder or extension.
    impressora.setDocName(QFileInfo(proposto).completeBaseName());
    QPrintDialog dialogo(&impressora, pai);
    dialogo.setObjectName(QStringLiteral("dlgImprimir"));
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, true);
    // When findChild finds no such box, the dialog opens without the proposal.
    if (QLineEdit* campo = campoArquivo(dialogo)) campo->setText(proposto);
    if (Servicos::dialogos().executar(dialogo) != QDialog::Accepted) return false;
    // Only PDF output with a file moves the remembered folder; choosing a printer queue leaves it
    // as it is.
    if (impressora.outputFormat() == QPrinter::PdfFormat && !impressora.outputFileName().isEmpty())
        lembrarArquivoPdf(impressora.outputFileName());
    return true;
}

}  // namespace kvo
