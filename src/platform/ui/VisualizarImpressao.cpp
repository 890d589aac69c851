/*
 * Prints a document and builds its modal preview. criarVisualizacao sets up a high-resolution
 * printer from the program's printer configuration, when the printer service exists, and a
 * maximized dialog with the toolbar above the preview. The toolbar's print action asks the user
 * for the printer before it paints. visualizar builds that dialog, runs it through the dialog
 * service and destroys it when the run returns.
 */
#include "platform/ui/VisualizarImpressao.h"

#include "platform/DocumentoImpressao.h"
#include "platform/RenderizadorImpressao.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "platform/ui/BarraPrevia.h"
#include "platform/ui/DialogoImprimir.h"
#include "platform/ui/PreviaImpressao.h"
#include "platform/ui/QtPrinterService.h"

#include <QDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace kvo {

bool imprimir(const DocumentoImpressao& doc, QPrinter& impressora) {
    // With full page on, the painter's origin is the sheet's corner rather than the printable
    // area's.
    impressora.setFullPage(true);
    return desenharDocumento(doc, impressora);
}

std::unique_ptr<QDialog> criarVisualizacao(const DocumentoImpressao& doc, QWidget* pai, const QString& titulo) {
    // Shared so that the print action copied into the toolbar keeps the printer alive for as long
    // as the toolbar holds it.
    auto impressora = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // The program's printer: what the preview's print button prints on.
    if (const PrinterService* impressoras = Servicos::impressorasInstaladas())
        aplicarConfiguracao(impressoras->configuracao(), *impressora);
    auto dialogo = std::make_unique<QDialog>(pai);
    QDialog* d = dialogo.get();
    d->setObjectName(QStringLiteral("dlgVisualizarImpressao"));
    d->setWindowTitle(titulo);
    d->setWindowState(d->windowState() | Qt::WindowMaximized);
    auto* previa = new PreviaImpressao(d);
    previa->setObjectName(QStringLiteral("previaImpressao"));
    QToolBar* barra = criarBarraPrevia(
        *previa,
        [impressora, d, &doc] {
            // When the user cancels the printer choice, nothing is printed and no wait cursor
            // shows.
            if (!escolherImpressao(*impressora, QString(), d)) return;
            WaitCursor espera;
            imprimir(doc, *impressora);
        },
        d);
    auto* camadas = new QVBoxLayout(d);
    camadas->setContentsMargins(0, 0, 0, 0);
    camadas->setSpacing(0);
    camadas->addWidget(barra);
    camadas->addWidget(previa, 1);
    previa->definirDocumento(&doc);
    return dialogo;
}

int visualizar(const DocumentoImpressao& doc, QWidget* pai, const QString& titulo) {
    // The unique_ptr destroys the dialog, with its toolbar, preview and printer, once the run
    // returns.
    const std::unique_ptr<QDialog> dialogo = criarVisualizacao(doc, pai, titulo);
    return Servicos::dialogos().executar(*dialogo);
}

}  // namespace kvo
