/*
 * Converts text between UTF-8 and UTF-16 through the Windows calls and words Win32 error codes as
 * UTF-8 messages. Both conversions call the system twice, first to measure and then to fill a
 * string of that length; the error text takes the same way back through narrow.
 */
#include "util/wide_text_windows.h"

#include <windows.h>

namespace util {

std::wstring widen(std::string_view utf8) {
    // The Windows call fails on a length of zero, so empty text never reaches it.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string windowsErrorText(unsigned long errorCode) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in the pointer, hence
    // the cast; LocalFree may run only after the text is copied.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // Covers both a code without a message and one whose message was only trimmed characters.
    if (text.empty()) return "System error " + std::to_string(errorCode);
    return narrow(text);
}

}  // namespace util
