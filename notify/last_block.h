#pragma once

#include <functional>
#include <string_view>

namespace notify {

// A separator line begins with five underscores.
bool isSeparatorLine(std::string_view line);

// Hands lines to `visit` from the last one back, until visit returns false.
using LineWalk = std::function<void(const std::function<bool(std::string_view)>& visit)>;

// How many lines follow the last separator line: the newest block. The walk
// stops at that separator, so the cost follows the newest block's lines,
// not the whole text.
int newestBlockLineCount(const LineWalk& walkFromEnd);

}  // namespace notify
