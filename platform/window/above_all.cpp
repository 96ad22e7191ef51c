#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/window/above_all.h"

namespace platform {
namespace {

// The toolkit hands the widget's attribute to its native window only when it
// makes one: a window kept from an earlier showing would map asking for the
// keyboard. The native window is told itself.
constexpr const char* kShowWithoutActivating = "_q_showWithoutActivating";

}  // namespace

void showWithoutActivating(QWidget* window) {
    // Only for this showing: a later one from the tray takes the keyboard.
    const bool before = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    QWindow* native = window->windowHandle();
    if (native) native->setProperty(kShowWithoutActivating, true);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, before);
    // A native window made by this showing took the attribute as well.
    if (!native) native = window->windowHandle();
    if (native) native->setProperty(kShowWithoutActivating, before);
}

}  // namespace platform
