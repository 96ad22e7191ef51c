#pragma once

#include <functional>
#include <string>
#include <vector>

namespace notify {

// A separator line begins with five underscores.
bool isSeparatorLine(const std::string& line);

// Hands lines to `visit` from the last one back, until visit returns false.
using LineWalk = std::function<void(const std::function<bool(const std::string&)>& visit)>;

// The lines after the last separator line, in their order. The walk stops at
// that separator, so the cost follows the newest block, not the whole text.
std::vector<std::string> lastBlockLines(const LineWalk& walkFromEnd);

}  // namespace notify
