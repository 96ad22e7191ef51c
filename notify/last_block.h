#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace notify {

// A separator line begins with five underscores.
bool isSeparatorLine(std::string_view line);

// Hands a text to `visit` a part at a time, from the last part back, until
// visit returns false. Each part holds whole lines, broken by LF.
using TextWalk = std::function<void(const std::function<bool(std::string_view part)>& visit)>;

// How many lines each of the last `blocks` blocks holds, newest first: the
// lines after the last separator line, then those between it and the one
// before, and so on (fewer when the text has fewer blocks; at least one,
// which may hold no line). One separator line stands between each block and
// the next one in the list. The search runs from the end and stops at the
// last separator it needs, skipping lines without an underscore at the
// speed of a byte search: the cost follows the bytes of those blocks,
// however many lines they make.
std::vector<int> newestBlockLineCounts(const TextWalk& walkFromEnd, int blocks);

// How many of the blocks of `text`, a response that begins with the
// previous response's `previousLength` bytes, the bytes after those bring:
// one for every separator line among them, and one more for a block they
// only extend (when they do not begin with a separator line). A line break
// that only ends the previous text's last line extends nothing. At least 1,
// so a change that brings no block shows the last one again. The cost
// follows the new bytes.
int blocksAddedAfter(std::string_view text, std::size_t previousLength);

}  // namespace notify
