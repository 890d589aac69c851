#include "platform/ui/QtDialogService.h"

#include "platform/WaitCursor.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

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

int QtDialogService::executar(QDialog& dialogo) {
    WaitCursor::cursorNormal();
    return dialogo.exec();
}

}  // namespace kvo
