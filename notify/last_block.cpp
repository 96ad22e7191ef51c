#include "notify/last_block.h"

#include <algorithm>
#include <cstring>

namespace notify {
namespace {

// The last place of `c` before `end`, or npos.
std::size_t lastOf(std::string_view text, char c, std::size_t end) {
#ifdef __GLIBC__
    const void* found = memrchr(text.data(), c, end);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : std::string_view::npos;
#else
    return end == 0 ? std::string_view::npos : text.rfind(c, end - 1);
#endif
}

// The lines of whole-line text: a last line needs no line break.
int linesIn(std::string_view text) {
    const auto breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

bool isSeparatorLine(std::string_view line) {
    return line.substr(0, 5) == "_____";
}

int newestBlockLineCount(const TextWalk& walkFromEnd) {
    int count = 0;
    walkFromEnd([&count](std::string_view part) {
        // Only a line with an underscore can be a separator: the others are
        // passed over by the byte search.
        for (std::size_t end = part.size(); end > 0;) {
            const std::size_t underscore = lastOf(part, '_', end);
            if (underscore == std::string_view::npos) break;
            const std::size_t lineBreak = lastOf(part, '\n', underscore);
            const std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
            if (isSeparatorLine(part.substr(lineStart))) {
                count += linesIn(part.substr(lineStart)) - 1;
                return false;
            }
            end = lineStart;
        }
        count += linesIn(part);
        return true;
    });
    return count;
}

}  // namespace notify
