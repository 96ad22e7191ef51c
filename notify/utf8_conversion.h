#pragma once

#include <optional>
#include <string>

namespace notify {

// Converts a response from UTF-8 to the program's 8-bit text, which on this
// desktop is UTF-8 itself: a well-formed text comes back byte for byte.
//
// A two- or three-byte sequence cut off by the end of the text, or a byte
// that should continue one and does not, fails the whole conversion
// (nullopt). Bytes that cannot start a sequence (0x80-0xBF, 0xF5-0xFF), a
// four-byte lead without its three continuation bytes, NUL, characters that
// have no encoding (surrogate halves) and the characters text boxes take for
// breaks of their own (U+2028, U+2029, U+FDD0, U+FDD1) become U+FFFD, the
// replacement character; four-byte sequences are kept as the characters
// they encode.
std::optional<std::string> convertFromUtf8(const std::string& response);

}  // namespace notify
