/*
 * A QLabel that paints its caption followed by as many dots as fit in the remaining width.
 * sizeHint reserves room for a short leader.
 */
#include "declaration/ui/RotuloPontilhado.h"

#include <QPainter>
#include <QStyle>

namespace kvo {

RotuloPontilhado::RotuloPontilhado(const QString& texto, QWidget* pai) : QLabel(texto, pai) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

namespace {
// The shortest leader: a blank and a few dots.
QString pontilhadoMinimo() { return QStringLiteral(" ....."); }
}  // namespace

QSize RotuloPontilhado::sizeHint() const {
    QSize s = QLabel::sizeHint();
    s.rwidth() += fontMetrics().horizontalAdvance(pontilhadoMinimo());
    return s;
}

QString RotuloPontilhado::pontilhado() const {
    const QFontMetrics m = fontMetrics();
    const int ponto = m.horizontalAdvance(QLatin1Char('.'));
    // The room left is the content width minus the caption and a blank. Example: width 200,
    // caption plus blank 120, dot 4 gives 80 / 4 = 20 dots.
    const int livre = contentsRect().width() - m.horizontalAdvance(text() + QLatin1Char(' '));
    // Dots are left out entirely when the dot has no width or less than one dot fits.
    if (ponto <= 0 || livre < ponto) return {};
    return QString(livre / ponto, QLatin1Char('.'));
}

void RotuloPontilhado::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = contentsRect();
    const QString pontos = pontilhado();
    const QString legenda = pontos.isEmpty() ? text() : text() + QLatin1Char(' ') + pontos;
    // QLabel's own painting is not called, so this is the only place the caption is drawn, with or
    // without the dots.
    style()->drawItemText(&p, area, int(alignment()), palette(), isEnabled(), legenda, foregroundRole());
}

}  // namespace kvo
