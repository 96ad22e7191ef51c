#include <windows.h>

#include <QWidget>
#include <QWindow>

#include "platform/window/task_bar.h"

namespace platform {

void keepOffTaskBar(QWidget* window) {
    // The task bar lists no window that has an owner. The owner is the
    // window's transient parent, which the toolkit also makes the owner when
    // it shows the window; stated here already, before the window is shown.
    QWindow* owner = window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    const auto ownerHwnd = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
    if (!hwnd || !ownerHwnd) return;
    if (GetWindow(hwnd, GW_OWNER) != ownerHwnd) {
        SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerHwnd));
    }
    const LONG_PTR extended = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (extended & WS_EX_APPWINDOW) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, extended & ~WS_EX_APPWINDOW);
}

}  // namespace platform
