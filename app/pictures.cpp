#include "app/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace app {
namespace {

QPixmap warningTriangle(int size, QColor fill) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath triangle;
    triangle.moveTo(s / 2, s * 0.06);
    triangle.lineTo(s * 0.97, s * 0.92);
    triangle.lineTo(s * 0.03, s * 0.92);
    triangle.closeSubpath();
    p.fillPath(triangle, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.44, s * 0.32, s * 0.12, s * 0.36), s * 0.04, s * 0.04);
    p.drawEllipse(QRectF(s * 0.435, s * 0.73, s * 0.13, s * 0.13));
    return pm;
}

}  // namespace

QIcon trayIconPicture() {
    return QIcon(warningTriangle(32, QColor(0, 70, 200)));
}

QIcon mainIconPicture() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(warningTriangle(size, QColor(0, 120, 215)));
    return icon;
}

QPixmap printerPicture() {
    QPixmap pm(17, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);  // paper going in
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(1, 6, 14, 6);  // body
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);  // paper coming out
    p.setPen(QColor(0, 160, 0));
    p.drawPoint(13, 8);  // power light
    return pm;
}

}  // namespace app
