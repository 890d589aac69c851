#include "platform/ui/QtPrinterService.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace kvo {

QtPrinterService::QtPrinterService() {
    ConfiguracaoImpressora c;
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    if (!padrao.isNull()) {
        c.impressora = padrao.printerName();
        if (padrao.defaultPageSize().isValid()) c.papel = padrao.defaultPageSize();
    }
    definirConfiguracao(c);
}

int QtPrinterService::impressoras() const { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

void aplicarConfiguracao(const ConfiguracaoImpressora& c, QPrinter& impressora) {
    if (!c.impressora.isEmpty()) impressora.setPrinterName(c.impressora);
    if (c.papel.isValid()) impressora.setPageSize(c.papel);
    impressora.setPageOrientation(c.orientacao);
}

ConfiguracaoImpressora configuracaoDe(const QPrinter& impressora) {
    ConfiguracaoImpressora c;
    c.impressora = impressora.printerName();
    const QPageLayout layout = impressora.pageLayout();
    if (layout.pageSize().isValid()) c.papel = layout.pageSize();
    c.orientacao = layout.orientation();
    return c;
}

}  // namespace kvo
