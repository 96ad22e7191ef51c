// Prints every top-level window of the Wine session, topmost first (z-order),
// one JSON object a line: its handle, its owner's handle (0 for none), whether
// it is visible, whether it is kept above normal windows, and its title. The
// end-to-end tests under Wine read the program's windows with it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string json(const wchar_t* text) {
    std::string out;
    for (const wchar_t* c = text; *c; ++c) {
        char escaped[8];
        if (*c < 0x20 || *c > 0x7e || *c == L'"' || *c == L'\\') {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(*c));
            out += escaped;
        } else {
            out += static_cast<char>(*c);
        }
    }
    return out;
}

BOOL CALLBACK print(HWND hwnd, LPARAM) {
    wchar_t title[512] = {};
    GetWindowTextW(hwnd, title, 512);
    const bool topmost = GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST;
    std::printf(
        "{\"hwnd\": %llu, \"owner\": %llu, \"visible\": %s, \"topmost\": %s, \"title\": \"%s\"}\n",
        static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)),
        static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(GetWindow(hwnd, GW_OWNER))),
        IsWindowVisible(hwnd) ? "true" : "false", topmost ? "true" : "false", json(title).c_str());
    return TRUE;
}

}  // namespace

int main() {
    return EnumWindows(print, 0) ? 0 : 1;
}
