#pragma once

#include <functional>
#include <string>
#include <vector>

namespace notify {

// A separator line begins with five underscores.
bool isSeparatorLine(const std::string& line);

// The lines after the last separator line, in their order, taken by walking
// back from the last line: the cost follows the newest block, not the whole
// text. `lineAt(i)` gives line i of `count`.
std::vector<std::string> lastBlockLines(int count, const std::function<std::string(int)>& lineAt);

}  // namespace notify
