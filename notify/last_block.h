#pragma once

#include <functional>
#include <string_view>

namespace notify {

// A separator line begins with five underscores.
bool isSeparatorLine(std::string_view line);

// Hands a text to `visit` a part at a time, from the last part back, until
// visit returns false. Each part holds whole lines, broken by LF.
using TextWalk = std::function<void(const std::function<bool(std::string_view part)>& visit)>;

// How many lines follow the last separator line: the newest block. The
// search runs from the end and stops at that separator, skipping lines
// without an underscore at the speed of a byte search: the cost follows the
// newest block's bytes, however many lines they make.
int newestBlockLineCount(const TextWalk& walkFromEnd);

}  // namespace notify
