#pragma once
// The pictures of the main window's toolbar buttons and its window icon,
// drawn here so no image file has to ship.

#include <QIcon>

namespace kvo::icones {

QIcon novaDeclaracao();
QIcon abrirDeclaracao();
QIcon verificarPendencias();
QIcon contribuinte();
QIcon imprimir();
QIcon programa();

}  // namespace kvo::icones
