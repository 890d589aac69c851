#pragma once
// The printer service of the running program: the printers the system lists.

#include "platform/Printers.h"

namespace kvo {

class QtPrinterService : public PrinterService {
public:
    int impressoras() const override;
};

}  // namespace kvo
