#include <windows.h>

#include <QWidget>

#include "platform/window/above_all.h"

namespace platform {

void raiseAboveAllWindows(QWidget* window) {
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    if (!hwnd) return;
    // Top of the topmost windows, the program's own error box included; the
    // foreground stays with whichever program has it.
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace platform
