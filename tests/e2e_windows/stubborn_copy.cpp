// Stands in for a copy of the program that will not end: it holds the
// program's single-instance mutex and its end-of-logon window, refuses the
// question whether the session may end and ignores its end. The installer's
// tests run it as veltrask.exe from the installed folder; it prints "ready"
// once its window exists and runs until it is killed.
//     stubborn_copy.exe
#include <windows.h>

#include <cstdio>

#include "platform/session/end_request_window_windows.h"

namespace {

LRESULT CALLBACK refusingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) return FALSE;
    if (message == WM_ENDSESSION || message == WM_CLOSE) return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\veltrask-Veltrask");
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = refusingWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = platform::kEndRequestWindowClass;
    RegisterClassW(&windowClass);
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, platform::kEndRequestWindowClass, L"", WS_POPUP, 0,
                                0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!mutex || !hwnd) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
