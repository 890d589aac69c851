/*
 * Toolbar icons, each a lambda handed to desenhar that paints on the 16x16 transparent ground. The
 * new-declaration and check icons share the sheet drawn by folha. Coordinates ending in .5 place
 * 1-pixel lines on pixel centres, keeping them sharp under antialiasing.
 */
#include "core/ui/IconesBarra.h"

#include "core/ui/DesenhoIcone.h"

#include <QPainter>
#include <QPainterPath>

namespace kvo::icones {

namespace {

// A page with its top-right corner cut: the outline runs from (10.5, 1.5) to (13.5, 4.5), and the
// two lines after it draw the fold's edges.
void folha(QPainter& p) {
    QPainterPath contorno;
    contorno.moveTo(3.5, 1.5);
    contorno.lineTo(10.5, 1.5);
    contorno.lineTo(13.5, 4.5);
    contorno.lineTo(13.5, 14.5);
    contorno.lineTo(3.5, 14.5);
    contorno.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPath(contorno);
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

}  // namespace

QIcon novaDeclaracao() {
    return desenhar([](QPainter& p) {
        folha(p);
        // A green plus over the sheet, centred at (8.5, 10) and spanning 6 pixels each way.
        p.setPen(QPen(QColor(0, 120, 0), 2));
        p.drawLine(QPointF(8.5, 7), QPointF(8.5, 13));
        p.drawLine(QPointF(5.5, 10), QPointF(11.5, 10));
    });
}

QIcon abrirDeclaracao() {
    return desenhar([](QPainter& p) {
        p.setPen(QPen(QColor(120, 90, 20), 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        // The lighter front flap is drawn after the body and tab, so it covers them; it is wider
        // at the top (3.5 to 15.5) than the body.
        p.setBrush(QColor(250, 225, 130));
        QPolygonF aba;
        aba << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
        p.drawPolygon(aba);
    });
}

QIcon verificarPendencias() {
    return desenhar([](QPainter& p) {
        folha(p);
        p.setPen(QPen(QColor(0, 90, 200), 2));
        // A blue tick going down from (5, 9) to (7.5, 12), then up to (12, 6).
        p.drawLine(QPointF(5, 9), QPointF(7.5, 12));
        p.drawLine(QPointF(7.5, 12), QPointF(12, 6));
    });
}

QIcon contribuinte() {
    return desenhar([](QPainter& p) {
        p.setPen(QPen(QColor(40, 60, 110), 1));
        p.setBrush(QColor(110, 150, 220));
        // A circle for the head above a rounded rectangle for the shoulders, both in the same
        // blue.
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
    });
}

QIcon imprimir() {
    return desenhar([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        // Drawn back to front: the paper on top, then the grey body over it, then the output sheet
        // over the body.
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    });
}

QIcon programa() {
    return desenhar([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 128, 0));
        // An orange rounded square fills the icon, with a white vertical stroke and two diagonals
        // meeting at (5.5, 8).
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 3.5), QPointF(5, 12.5));
        p.drawLine(QPointF(11, 3.5), QPointF(5.5, 8));
        p.drawLine(QPointF(5.5, 8), QPointF(11, 12.5));
    });
}

}  // namespace kvo::icones
