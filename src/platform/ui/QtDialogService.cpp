/*
 * Opens the file and folder pickers over the active window and runs dialogs modally. Each call
 * first runs WaitCursor::cursorNormal(). Before exec, executar fixes the size of a dialog that
 * asks for a fixed size.
 */
#include "platform/ui/QtDialogService.h"

#include "platform/WaitCursor.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLayout>

namespace kvo {

QString QtDialogService::abrirArquivo(const QString& titulo, const QString& pasta, const QString& filtro) {
    WaitCursor::cursorNormal();
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titulo, pasta, filtro);
}

QStringList QtDialogService::abrirArquivos(const QString& titulo, const QString& pasta, const QString& filtro) {
    WaitCursor::cursorNormal();
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), titulo, pasta, filtro);
}

QString QtDialogService::salvarArquivo(const QString& titulo, const QString& caminho, const QString& filtro) {
    WaitCursor::cursorNormal();
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), titulo, caminho, filtro);
}

QString QtDialogService::escolherPasta(const QString& titulo, const QString& pasta) {
    WaitCursor::cursorNormal();
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titulo, pasta);
}

void prepararDialogo(QDialog& dialogo) {
    // Only dialogs that ask for a fixed size are touched; the others keep their own sizing.
    if (!(dialogo.windowFlags() & Qt::MSWindowsFixedSizeDialogHint)) return;
    QLayout* l = dialogo.layout();
    if (l && !dialogo.testAttribute(Qt::WA_Resized)) {
        // Laid out and never sized by hand: the size follows the layout, also
        // when the dialog shows more of itself (the printer's options).
        l->setSizeConstraint(QLayout::SetFixedSize);
        return;
    }
    // Otherwise the size is frozen once. A layout is activated first; a dialog never sized by hand
    // takes its size hint, and one sized by hand keeps its current size.
    if (l) l->activate();
    if (!dialogo.testAttribute(Qt::WA_Resized)) dialogo.adjustSize();
    dialogo.setFixedSize(dialogo.size());
}

int QtDialogService::executar(QDialog& dialogo) {
    WaitCursor::cursorNormal();
    prepararDialogo(dialogo);
    // Answers exec()'s result, QDialog::Accepted or Rejected unless the dialog calls done() with
    // another code.
    return dialogo.exec();
}

}  // namespace kvo
