#include <windows.h>

#include "platform/session/end_request_window_windows.h"
#include "platform/session/end_signals.h"

namespace platform {
namespace {

// Windows tells top-level windows only of the end of the logon, and the
// program may have none: its windows get native ones when first shown. A
// hidden top-level window of its own hears it from the start.
//
// WM_QUERYENDSESSION only asks whether the logon may end, and another program
// may still call it off (then WM_ENDSESSION comes with FALSE): the program
// agrees and keeps running. Only WM_ENDSESSION with TRUE ends it: also when
// an installer asks (ENDSESSION_CLOSEAPP), so that it can replace the files.
LRESULT CALLBACK sessionWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    if (message == WM_ENDSESSION) {
        auto* owner = reinterpret_cast<EndSignals*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (wParam && owner) emit owner->endRequested();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND createSessionWindow(EndSignals* owner) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = sessionWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kEndRequestWindowClass;
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    // Top-level and never shown: a message-only window hears no end of the logon.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, kEndRequestWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, instance, nullptr);
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return hwnd;
}

}  // namespace

// Nothing arrives before the window exists: no window, no end-of-logon message.
void EndSignals::catchEarly() {}

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    sessionWindow_ = createSessionWindow(this);
}

EndSignals::~EndSignals() {
    if (sessionWindow_) DestroyWindow(static_cast<HWND>(sessionWindow_));
}

void EndSignals::drain() {}

}  // namespace platform
