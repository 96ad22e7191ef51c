#include "notify/last_block.h"

#include <algorithm>

namespace notify {

bool isSeparatorLine(const std::string& line) {
    return line.compare(0, 5, "_____") == 0;
}

std::vector<std::string> lastBlockLines(int count, const std::function<std::string(int)>& lineAt) {
    std::vector<std::string> block;
    for (int i = count - 1; i >= 0; --i) {
        std::string line = lineAt(i);
        if (isSeparatorLine(line)) break;
        block.push_back(std::move(line));
    }
    std::reverse(block.begin(), block.end());
    return block;
}

}  // namespace notify
