#include "transfer/ImportarCNAE.h"

namespace kvo {

bool ImportarCNAE(const QString&) { return false; }

}  // namespace kvo
