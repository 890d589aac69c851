#pragma once
// The printer service of the running program: the printers the system lists,
// and the program's printer, which starts as the system's default printer on
// its default paper.

#include "platform/Printers.h"

class QPrinter;

namespace kvo {

class QtPrinterService : public PrinterService {
public:
    QtPrinterService();
    int impressoras() const override;
};

// Puts the program's printer choice on a Qt printer.
void aplicarConfiguracao(const ConfiguracaoImpressora& c, QPrinter& impressora);
// What a Qt printer holds, as the program's printer choice.
ConfiguracaoImpressora configuracaoDe(const QPrinter& impressora);

}  // namespace kvo
