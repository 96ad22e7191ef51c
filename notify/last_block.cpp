#include "notify/last_block.h"

#include <algorithm>

namespace notify {

bool isSeparatorLine(const std::string& line) {
    return line.compare(0, 5, "_____") == 0;
}

std::vector<std::string> lastBlockLines(const LineWalk& walkFromEnd) {
    std::vector<std::string> block;
    walkFromEnd([&block](const std::string& line) {
        if (isSeparatorLine(line)) return false;
        block.push_back(line);
        return true;
    });
    std::reverse(block.begin(), block.end());
    return block;
}

}  // namespace notify
