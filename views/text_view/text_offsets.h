#pragma once

#include <QtGlobal>
#include <functional>
#include <string_view>
#include <vector>

namespace views {

// Where each line of a text begins when the whole text is counted in 16-bit
// characters, lines joined by LF: the counting screen readers use. Made on
// demand, in one pass over the bytes; only lines with bytes past ASCII are
// converted to be counted.
class TextOffsets {
public:
    TextOffsets() = default;
    // Indexes `lineCount` lines in UTF-8, each one the next `nextLine` gives.
    TextOffsets(int lineCount, const std::function<std::string_view()>& nextLine);

    // All the characters, the LFs between lines included.
    qsizetype characterCount() const;
    // The offset of line `line`'s first character.
    qsizetype lineStart(int line) const { return starts_[static_cast<std::size_t>(line)]; }
    int lineCount() const { return static_cast<int>(starts_.size()) - 1; }
    // The line holding `offset` (an LF belongs to the line it ends), and the
    // offset's column in it; an offset past the end is the end.
    struct Place {
        int line = 0;
        int column = 0;
    };
    Place placeOf(qsizetype offset) const;

private:
    // starts_[i] is line i's start; the last entry is the end of the text
    // plus one, as if a last LF followed.
    std::vector<qsizetype> starts_{0, 1};
};

// The 16-bit characters `line` shows as, as QString::fromUtf8 converts it.
qsizetype utf16LengthOf(std::string_view line);

// `at`, or the nearest place before it after `from` where a character's
// first byte is (the end of `bytes` where there is none): bytes cut there
// convert as they do inside the whole.
std::size_t characterStartAtOrBefore(std::string_view bytes, std::size_t at, std::size_t from = 0);

}  // namespace views
