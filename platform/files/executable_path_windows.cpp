#include <windows.h>

#include <algorithm>

#include "platform/files/executable_path.h"
#include "util/wide_text_windows.h"

namespace platform {

// The path in UTF-8 with "/" between its parts, the separator the shared
// path rules cut at; every Windows file call takes "/" as well as "\".
std::string runningExecutablePath() {
    // Long paths (up to 32767 characters) need a buffer that grows.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
    std::replace(buffer.begin(), buffer.end(), L'\\', L'/');
    return util::narrow(buffer);
}

}  // namespace platform
