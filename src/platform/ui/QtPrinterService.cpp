#include "platform/ui/QtPrinterService.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace kvo {

QtPrinterService::QtPrinterService(ListaFilas filas) : m_filas(std::move(filas)) {
    ConfiguracaoImpressora c;
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    if (!padrao.isNull() && QtPrinterService::filas().contains(padrao.printerName())) {
        c.impressora = padrao.printerName();
        if (padrao.defaultPageSize().isValid()) c.papel = padrao.defaultPageSize();
    }
    definirConfiguracao(c);
}

QStringList QtPrinterService::filas() const {
    return m_filas ? m_filas() : QPrinterInfo::availablePrinterNames();
}

// The PDF writer is part of the toolkit: it is there whatever the system has.
int QtPrinterService::impressoras() const { return static_cast<int>(filas().size()) + 1; }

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
