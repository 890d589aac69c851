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
    impressora.setFullPage(true);
    return desenharDocumento(doc, impressora);
}

int visualizar(const DocumentoImpressao& doc, QWidget* pai, const QString& titulo) {
    QPrinter impressora(QPrinter::HighResolution);
    // The program's printer: what the preview's print button prints on.
    if (const PrinterService* impressoras = Servicos::impressorasInstaladas())
        aplicarConfiguracao(impressoras->configuracao(), impressora);
    QDialog dialogo(pai);
    dialogo.setObjectName(QStringLiteral("dlgVisualizarImpressao"));
    dialogo.setWindowTitle(titulo);
    dialogo.setWindowState(dialogo.windowState() | Qt::WindowMaximized);
    auto* previa = new PreviaImpressao(&dialogo);
    previa->setObjectName(QStringLiteral("previaImpressao"));
    QToolBar* barra = criarBarraPrevia(
        *previa,
        [&] {
            if (!escolherImpressao(impressora, QString(), &dialogo)) return;
            WaitCursor espera;
            imprimir(doc, impressora);
        },
        &dialogo);
    auto* camadas = new QVBoxLayout(&dialogo);
    camadas->setContentsMargins(0, 0, 0, 0);
    camadas->setSpacing(0);
    camadas->addWidget(barra);
    camadas->addWidget(previa, 1);
    previa->definirDocumento(&doc);
    return Servicos::dialogos().executar(dialogo);
}

}  // namespace kvo
