#pragma once

#include <string>
#include <string_view>

namespace util {

// The program keeps text and paths in UTF-8; the Windows calls take UTF-16.
// Bytes that are not UTF-8 become U+FFFD rather than ending the conversion.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's own words for a Win32 error code, without the trailing line break.
std::string windowsErrorText(unsigned long errorCode);

}  // namespace util
