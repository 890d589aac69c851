#include "platform/ui/VisualizarImpressao.h"

#include "platform/DocumentoImpressao.h"
#include "platform/RenderizadorImpressao.h"
#include "platform/Services.h"
#include "platform/ui/QtPrinterService.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kvo {

bool imprimir(const DocumentoImpressao& doc, QPrinter& impressora) {
    impressora.setFullPage(true);
    return desenharDocumento(doc, impressora);
}

int visualizar(const DocumentoImpressao& doc, QWidget* pai, const QString& titulo) {
    QPrinter impressora(QPrinter::HighResolution);
    // The program's printer: what the preview's print button prints on.
    if (const PrinterService* impressoras = Servicos::impressorasInstaladas())
        aplicarConfiguracao(impressoras->configuracao(), impressora);
    QPrintPreviewDialog dialogo(&impressora, pai);
    dialogo.setObjectName(QStringLiteral("dlgVisualizarImpressao"));
    dialogo.setWindowTitle(titulo);
    dialogo.setWindowState(dialogo.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&doc](QPrinter* p) { imprimir(doc, *p); });
    return Servicos::dialogos().executar(dialogo);
}

}  // namespace kvo
