/*
 * Changes only the Window role in a copy of the window's palette, taking its present Button
 * colour, so the other roles stay as they were.
 */
#include "platform/window/window_look.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace platform {

void applyDialogLook(QWidget* window) {
    QFont font("Tahoma");
    font.setPixelSize(11);
    window->setFont(font);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

}  // namespace platform
