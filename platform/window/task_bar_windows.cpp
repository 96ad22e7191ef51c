#include <windows.h>

#include <QWidget>

#include "platform/window/task_bar.h"

namespace platform {
namespace {

// A hidden top-level window that owns the secondary windows: the task bar
// lists no window that has an owner.
HWND hiddenOwner() {
    static HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    return owner;
}

}  // namespace

void keepOffTaskBar(QWidget* window) {
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    const HWND owner = hiddenOwner();
    if (!hwnd || !owner) return;
    SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    const LONG_PTR extended = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (extended & WS_EX_APPWINDOW) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, extended & ~WS_EX_APPWINDOW);
}

}  // namespace platform
