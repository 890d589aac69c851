#pragma once
// The toolbar pictures are drawn by code, so no image file has to ship.

#include <QIcon>

#include <functional>

class QPainter;

namespace kvo::icones {

// A 16x16 icon on a transparent ground, painted antialiased by pintar.
QIcon desenhar(const std::function<void(QPainter&)>& pintar);

}  // namespace kvo::icones
