#include "platform/ui/QtPrinterService.h"

#include <QPrinterInfo>

namespace kvo {

int QtPrinterService::impressoras() const { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

}  // namespace kvo
