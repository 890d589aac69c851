#pragma once
// What the delivery-file window needs of the pending-items check: the
// counting form, which answers the status of one declaration and its error
// count, and the window that shows a declaration's check. The window
// reaches both through these functions, so tests give their own answers.

#include "core/rules/Chaves.h"
#include "delivery/Pendencias.h"

#include <functional>

namespace kvo {

// Throws DbError when the check cannot read the declaration.
using ContadorPendencias = std::function<ContagemPendencias(const ChaveDeclaracao&)>;
// Shows the check of one declaration, modally.
using ExibidorPendencias = std::function<void(const ChaveDeclaracao&)>;

}  // namespace kvo
