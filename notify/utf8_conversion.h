#pragma once

#include <string>

namespace notify {

// Converts a response from UTF-8 to the program's 8-bit text, which on this
// desktop is UTF-8 itself: a well-formed text comes back byte for byte, and
// no byte spoils the rest of the text.
//
// Every well-formed character is kept, four-byte ones included. Each
// ill-formed part becomes one U+FFFD, the replacement character, taken as
// long as it could still have begun a well-formed sequence (a "maximal
// subpart"): a byte that starts no sequence, an overlong form, a surrogate
// half, a code beyond U+10FFFF, a sequence broken by a byte that does not
// continue it (which then starts afresh) and one cut off by the end of the
// text. So an ill-formed part never swallows the byte after it, and never
// decodes to a line break: only a CR or LF byte ends a line.
//
// Two kinds of well-formed characters are shown otherwise: NUL shows as
// U+2400, the symbol for null, so that it neither ends the text anywhere nor
// passes for an ill-formed byte; the characters text boxes take for breaks of
// their own (U+2028, U+2029, U+FDD0, U+FDD1) become U+FFFD.
std::string convertFromUtf8(const std::string& response);

}  // namespace notify
