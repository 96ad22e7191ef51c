#include "notify/last_block.h"

#include "util/byte_count.h"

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
    const auto breaks = static_cast<int>(util::countByte(text, '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Where the line break that begins at `at` ends: CR LF, CR or LF.
std::size_t afterLineBreak(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

}  // namespace

bool isSeparatorLine(std::string_view line) {
    return line.substr(0, 5) == "_____";
}

std::vector<int> newestBlockLineCounts(const TextWalk& walkFromEnd, int blocks) {
    blocks = std::max(blocks, 1);
    std::vector<int> counts;
    int count = 0;  // lines of the block being counted, as far as seen
    walkFromEnd([&](std::string_view part) {
        // Lines before `uncounted` are not yet counted. Only a line with an
        // underscore can be a separator: the others are passed over by the
        // byte search.
        std::size_t uncounted = part.size();
        for (std::size_t end = uncounted; end > 0;) {
            const std::size_t underscore = lastOf(part, '_', end);
            if (underscore == std::string_view::npos) break;
            const std::size_t lineBreak = lastOf(part, '\n', underscore);
            const std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
            if (isSeparatorLine(part.substr(lineStart))) {
                counts.push_back(count + linesIn(part.substr(lineStart, uncounted - lineStart)) - 1);
                count = 0;
                uncounted = lineStart;
                if (static_cast<int>(counts.size()) == blocks) return false;
            }
            end = lineStart;
        }
        count += linesIn(part.substr(0, uncounted));
        return true;
    });
    // The walk reached the first line: the first block has no separator before it.
    if (static_cast<int>(counts.size()) < blocks) counts.push_back(count);
    return counts;
}

int blocksAddedAfter(std::string_view text, std::size_t previousLength) {
    std::size_t from = std::min(previousLength, text.size());
    if (from > 0 && from < text.size()) {
        if (text[from - 1] == '\r' && text[from] == '\n') {
            ++from;  // the previous text's CR LF completed
        } else if (!isLineBreak(text[from - 1]) && isLineBreak(text[from])) {
            from = afterLineBreak(text, from);  // the previous text's last line ended
        }
    }
    if (from >= text.size()) return 1;

    // From the start of the line the new bytes begin in.
    std::size_t at = from;
    while (at > 0 && !isLineBreak(text[at - 1])) --at;
    int separators = 0;
    bool startsWithSeparator = false;
    for (bool first = true; at < text.size(); first = false) {
        std::size_t end = at;
        while (end < text.size() && !isLineBreak(text[end])) ++end;
        if (isSeparatorLine(text.substr(at, end - at))) {
            ++separators;
            if (first) startsWithSeparator = true;
        }
        if (end == text.size()) break;
        at = afterLineBreak(text, end);
    }
    return std::max(1, separators + (startsWithSeparator ? 0 : 1));
}

}  // namespace notify
