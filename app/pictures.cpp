#include "app/pictures.h"

#include "app/painted_icon.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace app {
namespace {

// The triangle's corners in units of the picture's side, shared by the
// painted sizes and the scalable file so that they are one picture.
constexpr QPointF kCorners[3] = {{0.5, 0.04}, {0.98, 0.94}, {0.02, 0.94}};
constexpr qreal kBar[4] = {0.44, 0.39, 0.12, 0.25}, kBarRadius = 0.04;  // x, y, w, h
constexpr qreal kDot[4] = {0.445, 0.71, 0.11, 0.11};

// A white outline runs round the blue: on a dark panel the outline is the
// triangle's edge, on a light one the blue is. The blue is dark enough that
// one of the two stands out at 3:1 or more from a panel of any grey.
const QColor kOutline(255, 255, 255);
const QColor kTrayBlue(0, 48, 170);
const QColor kMainBlue(0, 120, 215);
// Dark enough, like the blue, to stand out from a mid-grey panel where the
// thin outline of the smallest size does not.
const QColor kFailingRed(140, 0, 0);
const QColor kPausedGrey(64, 64, 64);
const QColor kMarkRing(32, 32, 32);
const QColor kMarkAmber(255, 190, 0);

// The outline's width: a sixteenth of the side, at least a pixel.
qreal outlineWidth(qreal side) {
    return std::max<qreal>(1.0, side / 16);
}

// The blue triangle: the whole triangle moved in by the outline's width on
// every side (shrunk about the centre of its inscribed circle). Widened
// again by a round pen of twice that width, it gives the outline, which so
// keeps the same width at the corners too.
QPolygonF innerTriangle(qreal side) {
    const QPointF &a = kCorners[0], &b = kCorners[1], &c = kCorners[2];
    const qreal la = QLineF(b, c).length(), lb = QLineF(a, c).length(), lc = QLineF(a, b).length();
    const qreal perimeter = la + lb + lc;
    const QPointF centre = (a * la + b * lb + c * lc) / perimeter;
    const qreal area = std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
    const qreal inradius = area / (perimeter / 2);
    const qreal keep = (inradius - outlineWidth(side) / side) / inradius;
    QPolygonF inner;
    for (const QPointF& corner : kCorners) inner << (centre + (corner - centre) * keep) * side;
    return inner;
}

// The triangle with its white outline, and nothing on it.
void paintTriangle(QPainter& p, qreal s, QColor fill) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.addPolygon(innerTriangle(s));
    triangle.closeSubpath();
    p.setPen(QPen(kOutline, 2 * outlineWidth(s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kOutline);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(triangle);
}

void paintWarningTriangle(QPainter& p, qreal s, QColor fill) {
    paintTriangle(p, s, fill);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * kBar[0], s * kBar[1], s * kBar[2], s * kBar[3]), s * kBarRadius,
                      s * kBarRadius);
    p.drawEllipse(QRectF(s * kDot[0], s * kDot[1], s * kDot[2], s * kDot[3]));
}

// Failing: a white cross on red, in place of the exclamation mark.
void paintFailingTriangle(QPainter& p, qreal s) {
    paintTriangle(p, s, kFailingRed);
    p.setPen(QPen(Qt::white, std::max<qreal>(1.5, s * 0.11), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.39, s * 0.50), QPointF(s * 0.61, s * 0.79));
    p.drawLine(QPointF(s * 0.61, s * 0.50), QPointF(s * 0.39, s * 0.79));
}

// Not polling: two white pause bars on grey.
void paintPausedTriangle(QPainter& p, qreal s) {
    paintTriangle(p, s, kPausedGrey);
    p.setBrush(Qt::white);
    for (qreal left : {0.37, 0.53})
        p.drawRoundedRect(QRectF(s * left, s * 0.47, s * 0.10, s * 0.35), s * 0.02, s * 0.02);
}

// A message not yet seen: an amber dot in a dark ring at the top right
// corner. On a dark panel the amber stands out, on a light one the ring.
void paintUnseenMark(QPainter& p, qreal s) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal ring = outlineWidth(s);
    const QRectF mark(s * 0.60, s * 0.0, s * 0.40, s * 0.40);
    p.setPen(Qt::NoPen);
    p.setBrush(kMarkRing);
    p.drawEllipse(mark);
    p.setBrush(kMarkAmber);
    p.drawEllipse(mark.adjusted(ring, ring, -ring, -ring));
}

QImage warningTriangleImage(int size, QColor fill) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintWarningTriangle(p, size, fill);
    return image;
}

// The sizes a picture is offered at, as icon files and to a tray over D-Bus.
template <typename Sides>
QList<QSize> squares(const Sides& sides) {
    QList<QSize> sizes;
    for (int side : sides) sizes << QSize(side, side);
    return sizes;
}
constexpr int kMainIconSizes[] = {16, 32, 48};

// The printer, on a grid of 17 by 17 cells as first drawn pixel by pixel:
// each part a dark frame one cell wide round its face.
constexpr int kPrinterCells = 17;

void paintPrinter(QPainter& p, qreal side) {
    const qreal cell = side / kPrinterCells;
    const auto part = [&](qreal x, qreal y, qreal w, qreal h, const QColor& face) {
        p.fillRect(QRectF(x * cell, y * cell, w * cell, h * cell), QColor(40, 40, 40));
        p.fillRect(QRectF((x + 1) * cell, (y + 1) * cell, (w - 2) * cell, (h - 2) * cell), face);
    };
    part(4, 1, 9, 6, Qt::white);                // paper going in
    part(1, 6, 15, 7, QColor(150, 150, 150));  // body
    part(4, 10, 9, 6, Qt::white);               // paper coming out
    p.fillRect(QRectF(13 * cell, 8 * cell, cell, cell), QColor(0, 160, 0));  // power light
}

}  // namespace

QIcon trayIconPicture() {
    // Drawn for the size and scale asked, so that a bar at scale 2 or more
    // shows it sharp.
    const QIcon icon = paintedIcon([](QPainter& p, qreal side) { paintWarningTriangle(p, side, kTrayBlue); },
                                   squares(kIconSizes));
    // Installed, the icon theme holds the same picture under the program's
    // name: a tray host that draws icons by name then picks its own size.
    return QIcon::hasThemeIcon("veltrask") ? QIcon::fromTheme("veltrask", icon) : icon;
}

QIcon trayIconPicture(TrayLook look, bool unseenMark) {
    if (look == TrayLook::Normal && !unseenMark) return trayIconPicture();
    return paintedIcon(
        [look, unseenMark](QPainter& p, qreal side) {
            switch (look) {
                case TrayLook::Normal: paintWarningTriangle(p, side, kTrayBlue); break;
                case TrayLook::Failing: paintFailingTriangle(p, side); break;
                case TrayLook::NotPolling: paintPausedTriangle(p, side); break;
            }
            if (unseenMark) paintUnseenMark(p, side);
        },
        squares(kIconSizes));
}

QImage programIconImage(int size) {
    return warningTriangleImage(size, kTrayBlue);
}

QString programIconSvg() {
    constexpr qreal kSide = 256;
    const auto n = [](qreal v) { return QString::number(v, 'f', 2); };
    const auto u = [&](qreal v) { return n(v * kSide); };
    QString points;
    for (const QPointF& corner : innerTriangle(kSide))
        points += QString("%1,%2 ").arg(n(corner.x()), n(corner.y()));
    points.chop(1);
    return QString(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
               "viewBox=\"0 0 256 256\">\n"
               "  <polygon points=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"%4\" "
               "stroke-linejoin=\"round\"/>\n"
               "  <polygon points=\"%1\" fill=\"%2\"/>\n"
               "  <rect x=\"%5\" y=\"%6\" width=\"%7\" height=\"%8\" rx=\"%9\" "
               "fill=\"#ffffff\"/>\n"
               "  <ellipse cx=\"%10\" cy=\"%11\" rx=\"%12\" ry=\"%13\" fill=\"#ffffff\"/>\n"
               "</svg>\n")
        .arg(points, kTrayBlue.name(), kOutline.name(), n(2 * outlineWidth(kSide)))
        .arg(u(kBar[0]), u(kBar[1]), u(kBar[2]), u(kBar[3]), u(kBarRadius))
        .arg(u(kDot[0] + kDot[2] / 2), u(kDot[1] + kDot[3] / 2), u(kDot[2] / 2), u(kDot[3] / 2));
}

QIcon mainIconPicture() {
    return paintedIcon([](QPainter& p, qreal side) { paintWarningTriangle(p, side, kMainBlue); },
                       squares(kMainIconSizes));
}

QImage mainIconImage(int size) {
    return warningTriangleImage(size, kMainBlue);
}

QIcon printerPicture() {
    return paintedIcon(paintPrinter, {QSize(kPrinterCells, kPrinterCells)});
}

}  // namespace app
