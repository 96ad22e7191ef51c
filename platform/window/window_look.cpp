#include "platform/window/window_look.h"

#include <typeinfo>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLayout>
#include <QPalette>
#include <QWidget>

#include "platform/window/font_scale.h"

namespace platform {
namespace {

constexpr int kDesignedFontPixels = 11;

QRect scaledRect(const QRect& r, double scale) {
    // Edges, not sizes, are scaled: controls that meet still meet.
    const int left = scaledLength(r.left(), scale);
    const int top = scaledLength(r.top(), scale);
    return QRect(left, top, scaledLength(r.left() + r.width(), scale) - left,
                 scaledLength(r.top() + r.height(), scale) - top);
}

QSize scaledSize(const QSize& s, double scale) {
    return QSize(scaledLength(s.width(), scale), scaledLength(s.height(), scale));
}

void scaleHandPlacedParts(QWidget* container, double scale) {
    if (container->layout()) return;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        child->setGeometry(scaledRect(child->geometry(), scale));
        if (auto* button = qobject_cast<QAbstractButton*>(child))
            button->setIconSize(scaledSize(button->iconSize(), scale));
        // A plain container's controls are the window's; any other class
        // places its own parts.
        if (typeid(*child) == typeid(QWidget)) scaleHandPlacedParts(child, scale);
    }
}

}  // namespace

double desktopFontScale() {
    const QFont font = QApplication::font();
    return fontScale(font.pointSizeF(), font.pixelSize());
}

void applyDialogLook(QWidget* window) {
    QFont font("Tahoma");
    font.setPixelSize(scaledLength(kDesignedFontPixels, desktopFontScale()));
    window->setFont(font);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

void fitToDesktopFont(QWidget* window) {
    const double scale = desktopFontScale();
    if (scale == 1.0) return;
    if (window->minimumSize() == window->maximumSize()) {
        window->setFixedSize(scaledSize(window->minimumSize(), scale));
    } else {
        window->resize(scaledSize(window->size(), scale));
    }
    scaleHandPlacedParts(window, scale);
}

}  // namespace platform
