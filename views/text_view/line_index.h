#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace views {

// Where the lines of a text with LF breaks begin, kept sparse: the start of
// every 16th line, and every line's start only in a run of 16 lines longer
// than 2 KiB. Any other start is found by reading at most 2 KiB of the text
// past a kept one. A history of short messages needs half a byte a line
// rather than four; a text of long lines costs nothing more per byte.
class LineIndex {
public:
    static constexpr int kLinesPerRun = 16;
    static constexpr std::size_t kReadAtMost = 2048;

    // Builds the index while a text is written: `lineStartsAt` for every
    // line after the first, in order, then `finish` with the text's length.
    class Builder {
    public:
        void lineStartsAt(std::uint32_t offset);
        LineIndex finish(std::uint32_t length);

    private:
        void closeRun(std::uint32_t runEnd);

        std::vector<std::uint32_t> runStarts_{0};
        std::vector<std::uint32_t> keptFrom_;
        std::vector<std::uint32_t> kept_;
        std::uint32_t pending_[kLinesPerRun] = {0};
        int pendingCount_ = 1;  // the first line starts at 0
    };

    // The index of `bytes` (LF breaks), built in one pass.
    static LineIndex of(std::string_view bytes);

    // Line starts counted: one more than the text's line breaks.
    int startCount() const { return startCount_; }
    // Where line `line` begins in `bytes`, the text this index was built on.
    std::size_t startOf(std::string_view bytes, int line) const;
    // Where line `line`, which begins at `start`, ends (its break, or the
    // text's end).
    std::size_t endOf(std::string_view bytes, int line, std::size_t start) const;

private:
    static constexpr std::uint32_t kNotKept = UINT32_MAX;

    std::vector<std::uint32_t> runStarts_;  // the start of line 16 * r
    // Per run: where its lines' starts are in kept_, or kNotKept.
    std::vector<std::uint32_t> keptFrom_;
    std::vector<std::uint32_t> kept_;
    int startCount_ = 1;
};

}  // namespace views
