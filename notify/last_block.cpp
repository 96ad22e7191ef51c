#include "notify/last_block.h"

namespace notify {

bool isSeparatorLine(std::string_view line) {
    return line.substr(0, 5) == "_____";
}

int newestBlockLineCount(const LineWalk& walkFromEnd) {
    int count = 0;
    walkFromEnd([&count](std::string_view line) {
        if (isSeparatorLine(line)) return false;
        ++count;
        return true;
    });
    return count;
}

}  // namespace notify
