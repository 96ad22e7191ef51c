// Plays the system's end of the logon to the top-level windows of one program,
// found by its executable's name: asks each whether the session may end
// (WM_QUERYENDSESSION), then tells each that it ends ("end") or that the end
// was called off ("cancel"), as Windows does when another program refuses.
// Prints one JSON line: how many windows were asked, how many agreed.
//     end_session.exe veltrask.exe cancel|end
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
    const wchar_t* executable;
    std::vector<HWND> windows;
};

std::wstring executableName(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const bool named = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!named) return {};
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

BOOL CALLBACK collect(HWND hwnd, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    if (_wcsicmp(executableName(processId).c_str(), search.executable) == 0)
        search.windows.push_back(hwnd);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 || (std::wcscmp(argv[2], L"cancel") != 0 && std::wcscmp(argv[2], L"end") != 0)) {
        std::fprintf(stderr, "usage: end_session.exe PROGRAM.exe cancel|end\n");
        return 2;
    }
    const bool ends = std::wcscmp(argv[2], L"end") == 0;
    Search search{argv[1], {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));

    int agreed = 0;
    for (HWND hwnd : search.windows) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                                &answer) &&
            answer) {
            ++agreed;
        }
    }
    for (HWND hwnd : search.windows) {
        DWORD_PTR unused = 0;
        SendMessageTimeoutW(hwnd, WM_ENDSESSION, ends ? TRUE : FALSE, ENDSESSION_LOGOFF,
                            SMTO_NORMAL, 5000, &unused);
    }
    std::printf("{\"windows\": %zu, \"agreed\": %d}\n", search.windows.size(), agreed);
    return 0;
}
