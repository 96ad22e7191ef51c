#include <QWidget>

#include "platform/window/above_all.h"

namespace platform {

void showWithoutActivating(QWidget* window) {
    // Only for this showing: a later one from the tray takes the keyboard.
    const bool before = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, before);
}

}  // namespace platform
