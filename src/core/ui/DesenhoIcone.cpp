/*
 * Paints one 16x16 pixmap through the caller's callback and wraps it as an icon.
 */
#include "core/ui/DesenhoIcone.h"

#include <QPainter>
#include <QPixmap>

namespace kvo::icones {

QIcon desenhar(const std::function<void(QPainter&)>& pintar) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    pintar(p);
    // The painter is ended before the pixmap becomes the icon.
    p.end();
    return QIcon(pixmap);
}

}  // namespace kvo::icones
