#include <windows.h>

#include <cwchar>
#include <initializer_list>

#include "platform/window/keyboard_owner.h"

namespace platform {

bool keyboardWithAnotherProgram() {
    HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || foreground == GetShellWindow()) return false;
    // The desktop and the task bar hold the foreground when no window has it.
    wchar_t kind[32] = {};
    GetClassNameW(foreground, kind, 32);
    for (const wchar_t* shell : {L"Progman", L"WorkerW", L"Shell_TrayWnd"}) {
        if (std::wcscmp(kind, shell) == 0) return false;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    return process != GetCurrentProcessId();
}

}  // namespace platform
