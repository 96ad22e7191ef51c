#include "platform/window/stay_on_top.h"

#include <QWidget>
#include <QWindow>

namespace platform {

void keepAboveOtherWindows(QWidget* window) {
    const Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint;
    QWindow* native = window->windowHandle();
    if (!native) {
        window->setWindowFlags(flags);
        return;
    }
    // The widget holds the flag as well as its native window: a close lets
    // the native window go, and the next show makes it anew from the
    // widget's flags. Setting the flag through the widget would destroy and
    // re-create a shown native window; the native window takes it in place
    // and restates it at every map.
    window->overrideWindowFlags(flags);
    if (!(native->flags() & Qt::WindowStaysOnTopHint)) {
        native->setFlags(native->flags() | Qt::WindowStaysOnTopHint);
    }
    window->raise();
}

}  // namespace platform
