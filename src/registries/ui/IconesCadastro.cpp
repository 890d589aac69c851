/*
 * Builds the registry toolbar's change and delete pictures by handing drawing lambdas to desenhar.
 * Each lambda sets its own pen and brush before every shape, and the shapes are drawn back to
 * front.
 */
#include "registries/ui/IconesCadastro.h"

#include "core/ui/DesenhoIcone.h"

#include <QPainter>

namespace kvo::icones {

QIcon alterarRegistro() {
    return desenhar([](QPainter& p) {
        // A pencil lying from the lower left to the upper right.
        QPolygonF corpo;
        corpo << QPointF(4, 10) << QPointF(11, 3) << QPointF(13, 5) << QPointF(6, 12);
        p.setPen(QPen(QColor(120, 80, 0), 1));
        p.setBrush(QColor(245, 180, 40));
        p.drawPolygon(corpo);
        QPolygonF ponta;
        // The tip reuses the body's lower-left corners (4,10) and (6,12), so it closes that end of
        // the pencil.
        ponta << QPointF(4, 10) << QPointF(6, 12) << QPointF(2, 14);
        p.setBrush(QColor(60, 60, 60));
        p.drawPolygon(ponta);
        p.setBrush(QColor(220, 90, 90));
        QPolygonF borracha;
        // The eraser reuses the body's corners (11,3) and (13,5), so it caps the other end.
        borracha << QPointF(11, 3) << QPointF(12.5, 1.5) << QPointF(14.5, 3.5) << QPointF(13, 5);
        p.drawPolygon(borracha);
    });
}

QIcon excluirRegistro() {
    return desenhar([](QPainter& p) {
        // A waste bin.
        p.setPen(QPen(QColor(110, 20, 20), 1));
        p.setBrush(QColor(200, 60, 50));
        // Body, lid and handle are stacked from the bottom up: the lid spans x 3 to 13, wider than
        // the body's 4.5 to 11.5.
        p.drawRect(QRectF(4.5, 5.5, 7, 9));
        p.drawRect(QRectF(3, 3.5, 10, 2));
        p.drawRect(QRectF(6.5, 1.5, 3, 2));
        // Two light lines over the body's front, drawn last so they lie on top of it.
        p.setPen(QPen(QColor(250, 220, 220), 1));
        p.drawLine(QPointF(6.5, 7), QPointF(6.5, 13));
        p.drawLine(QPointF(9.5, 7), QPointF(9.5, 13));
    });
}

}  // namespace kvo::icones
