#pragma once
// Pictures of the registry toolbar's change and delete buttons, drawn in
// colour so that a disabled button is told apart at a glance.

#include <QIcon>

namespace kvo::icones {

QIcon alterarRegistro();
QIcon excluirRegistro();

}  // namespace kvo::icones
