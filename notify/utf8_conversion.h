#pragma once

#include <optional>
#include <string>

namespace notify {

// Converts a response from UTF-8 to the program's 8-bit text, which on this
// desktop is UTF-8 itself: a well-formed text comes back byte for byte.
//
// A sequence cut off by the end of the text, or a byte that should continue
// a sequence and does not, fails the whole conversion (nullopt). Bytes that
// cannot start a sequence (0x80-0xBF, 0xF8-0xFF), NUL and characters that
// have no encoding (surrogate halves) become U+FFFD, the replacement
// character; four-byte sequences are kept as the characters they encode.
std::optional<std::string> convertFromUtf8(const std::string& response);

}  // namespace notify
