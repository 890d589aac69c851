#pragma once
// The printer service of the running program: the printer queues the system
// lists and the toolkit's PDF writer, and the program's printer, which starts
// as the system's default printer on its default paper (the PDF writer on A4
// when there is no queue).

#include "platform/Printers.h"

#include <QStringList>

#include <functional>

class QPrinter;

namespace kvo {

class QtPrinterService : public PrinterService {
public:
    using ListaFilas = std::function<QStringList()>;
    // `filas` lists the system's printer queues; by default the system is
    // asked (tests give a fixed list).
    explicit QtPrinterService(ListaFilas filas = {});
    // The queues and the PDF writer: never less than 1.
    int impressoras() const override;
    QStringList filas() const;

private:
    ListaFilas m_filas;
};

// Puts the program's printer choice on a Qt printer.
void aplicarConfiguracao(const ConfiguracaoImpressora& c, QPrinter& impressora);
// What a Qt printer holds, as the program's printer choice.
ConfiguracaoImpressora configuracaoDe(const QPrinter& impressora);

}  // namespace kvo
