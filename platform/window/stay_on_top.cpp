#include "platform/window/stay_on_top.h"

#include <QWidget>
#include <QWindow>

namespace platform {

void keepAboveOtherWindows(QWidget* window) {
    // Setting the flag on the widget would destroy and re-create its native
    // window; the native window takes it in place and restates it at every map.
    QWindow* native = window->windowHandle();
    if (!native) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return;
    }
    if (!(native->flags() & Qt::WindowStaysOnTopHint)) {
        native->setFlags(native->flags() | Qt::WindowStaysOnTopHint);
    }
    window->raise();
}

}  // namespace platform
