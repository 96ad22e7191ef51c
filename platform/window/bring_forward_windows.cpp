#include <windows.h>

#include "platform/window/bring_forward.h"
#include "util/wide_text_windows.h"

namespace platform {

void bringForwardWindowTitled(const std::string& title) {
    HWND window = FindWindowW(nullptr, util::widen(title).c_str());
    if (window == nullptr) return;
    // A process that is starting may hand the foreground on: this copy is the
    // one the user just started, so the running copy's window gets to the front.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    AllowSetForegroundWindow(ASFW_ANY);
    SetForegroundWindow(window);
}

}  // namespace platform
