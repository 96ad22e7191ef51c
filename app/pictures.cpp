#include "app/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace app {
namespace {

// The triangle's shape in units of the picture's side, shared by the
// painted sizes and the scalable file so that they are one picture.
constexpr qreal kTop[2] = {0.5, 0.06}, kRight[2] = {0.97, 0.92}, kLeft[2] = {0.03, 0.92};
constexpr qreal kBar[4] = {0.44, 0.32, 0.12, 0.36}, kBarRadius = 0.04;  // x, y, w, h
constexpr qreal kDot[4] = {0.435, 0.73, 0.13, 0.13};

void paintWarningTriangle(QPainter& p, qreal s, QColor fill) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(s * kTop[0], s * kTop[1]);
    triangle.lineTo(s * kRight[0], s * kRight[1]);
    triangle.lineTo(s * kLeft[0], s * kLeft[1]);
    triangle.closeSubpath();
    p.fillPath(triangle, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * kBar[0], s * kBar[1], s * kBar[2], s * kBar[3]), s * kBarRadius,
                      s * kBarRadius);
    p.drawEllipse(QRectF(s * kDot[0], s * kDot[1], s * kDot[2], s * kDot[3]));
}

QPixmap warningTriangle(int size, QColor fill) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintWarningTriangle(p, size, fill);
    return pm;
}

QImage warningTriangleImage(int size, QColor fill) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintWarningTriangle(p, size, fill);
    return image;
}

const QColor kTrayBlue(0, 70, 200);
const QColor kMainBlue(0, 120, 215);

}  // namespace

QIcon trayIconPicture() {
    // Every size up to 256 px, so that a bar at scale 2 or more draws it sharp.
    QIcon icon;
    for (int size : kIconSizes) icon.addPixmap(warningTriangle(size, kTrayBlue));
    // Installed, the icon theme holds the same picture under the program's
    // name: a tray host that draws icons by name then picks its own size.
    return QIcon::hasThemeIcon("veltrask") ? QIcon::fromTheme("veltrask", icon) : icon;
}

QImage programIconImage(int size) {
    return warningTriangleImage(size, kTrayBlue);
}

QString programIconSvg() {
    const auto n = [](qreal v) { return QString::number(v * 256, 'f', 2); };
    return QString(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
               "viewBox=\"0 0 256 256\">\n"
               "  <path d=\"M %1 %2 L %3 %4 L %5 %6 Z\" fill=\"%7\"/>\n"
               "  <rect x=\"%8\" y=\"%9\" width=\"%10\" height=\"%11\" rx=\"%12\" "
               "fill=\"#ffffff\"/>\n"
               "  <ellipse cx=\"%13\" cy=\"%14\" rx=\"%15\" ry=\"%16\" fill=\"#ffffff\"/>\n"
               "</svg>\n")
        .arg(n(kTop[0]), n(kTop[1]), n(kRight[0]), n(kRight[1]), n(kLeft[0]), n(kLeft[1]),
             kTrayBlue.name(), n(kBar[0]), n(kBar[1]))
        .arg(n(kBar[2]), n(kBar[3]), n(kBarRadius), n(kDot[0] + kDot[2] / 2),
             n(kDot[1] + kDot[3] / 2), n(kDot[2] / 2), n(kDot[3] / 2));
}

QIcon mainIconPicture() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(warningTriangle(size, kMainBlue));
    return icon;
}

QImage mainIconImage(int size) {
    return warningTriangleImage(size, kMainBlue);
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
