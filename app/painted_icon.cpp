/*
 * Makes a QIcon out of a drawing function, through an icon engine that runs the function again for
 * each pixmap requested. When the icon is painted, paint() works out the size in device pixels and
 * has pixmap() draw on a transparent canvas; looks other than normal are then derived by the
 * application's style.
 */
#include "app/painted_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

namespace app {
namespace {

class PaintedIconEngine : public QIconEngine {
public:
    PaintedIconEngine(PictureDrawing draw, QList<QSize> sizes)
        : draw_(std::move(draw)), sizes_(std::move(sizes)) {}

    // `size` in device pixels: the toolkit asks for the logical size times
    // the screen's scale.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        // A painter cannot work on a pixmap without pixels.
        if (size.isEmpty()) return picture;
        {
            // Square, centred where the room asked for is not.
            const int side = std::min(size.width(), size.height());
            // The inner block ends this painter before the style reads the pixmap.
            QPainter painter(&picture);
            // Room of 30 by 20 gives side 20, moved right by 5.
            painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
            draw_(painter, side);
        }
        // Widget styles need a QApplication; without one, each mode gets the normal picture.
        if (mode == QIcon::Normal || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return picture;
        // Disabled and selected looks, as the style makes them for any icon.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatioF();
        QPixmap picture = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        // At scale 1.5 a 16 by 16 rect gets 24 by 24 pixels, which this ratio makes count as 16
        // again.
        picture.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, picture);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    QIconEngine* clone() const override { return new PaintedIconEngine(draw_, sizes_); }
    QString key() const override { return QStringLiteral("painted"); }

private:
    PictureDrawing draw_;
    QList<QSize> sizes_;
};

}  // namespace

QIcon paintedIcon(PictureDrawing draw, QList<QSize> sizes) {
    // QIcon takes ownership of the engine.
    return QIcon(new PaintedIconEngine(std::move(draw), std::move(sizes)));
}

}  // namespace app
