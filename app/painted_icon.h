#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <functional>

class QPainter;

namespace app {

// Draws a square picture filling a square of `side` device pixels.
using PictureDrawing = std::function<void(QPainter& painter, qreal side)>;

// An icon drawn afresh for each size and screen scale it is asked for, so
// that it is sharp at a scale of 2 as at 1, with no bitmap enlarged.
// `sizes` are the sizes it offers where a list is asked for (a tray over
// D-Bus sends those); a size not among them is drawn all the same.
QIcon paintedIcon(PictureDrawing draw, QList<QSize> sizes);

}  // namespace app
