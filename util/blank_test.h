#pragma once

#include <string>

namespace util {

// True when text is empty or made of 1 to 250 spaces (byte 32) and nothing else.
// Tabs and other white space do not count as spaces; 251 or more spaces are not blank.
bool isBlank(const std::string& text);

}  // namespace util
