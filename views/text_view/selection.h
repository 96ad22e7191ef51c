#pragma once

#include <algorithm>
#include <compare>
#include <optional>
#include <utility>

namespace views {

// A place in a text: a line and a 16-bit character of it.
struct TextPoint {
    int line = 0;
    int column = 0;
    auto operator<=>(const TextPoint&) const = default;
};

// A stretch of one line: where it begins and how many 16-bit characters it
// takes.
struct LineSpan {
    int line = 0;
    int column = 0;
    int length = 0;
    auto operator<=>(const LineSpan&) const = default;
    TextPoint start() const { return TextPoint{line, column}; }
    TextPoint end() const { return TextPoint{line, column + length}; }
};

// The selection of a text box: where it was begun (the anchor) and where the
// caret is. The two at one place select nothing.
class Selection {
public:
    TextPoint anchor() const { return anchor_; }
    TextPoint caret() const { return caret_; }
    bool empty() const { return anchor_ == caret_; }
    TextPoint start() const { return std::min(anchor_, caret_); }
    TextPoint end() const { return std::max(anchor_, caret_); }

    void select(TextPoint anchor, TextPoint caret) {
        anchor_ = anchor;
        caret_ = caret;
    }
    // The caret goes to `point`; the anchor stays only when extending.
    void moveCaret(TextPoint point, bool extend) {
        caret_ = point;
        if (!extend) anchor_ = point;
    }
    void collapseTo(TextPoint point) { anchor_ = caret_ = point; }
    // `count` lines came in above: both ends stay on their text.
    void linesInsertedAbove(int count) {
        anchor_.line += count;
        caret_.line += count;
    }

    // The selected part of a row of `line` that begins at `rowStart` and
    // holds `rowLength` characters, in the row's own columns; nothing where
    // the row is not selected.
    std::optional<std::pair<int, int>> spanInRow(int line, int rowStart, int rowLength) const {
        return spanOf(start(), end(), line, rowStart, rowLength);
    }

    // The same for any stretch of text from `from` to `to`.
    static std::optional<std::pair<int, int>> spanOf(TextPoint from, TextPoint to, int line, int rowStart,
                                                     int rowLength) {
        if (from == to || line < from.line || line > to.line) return std::nullopt;
        const int a = std::max(line == from.line ? from.column - rowStart : 0, 0);
        const int b = std::min(line == to.line ? to.column - rowStart : rowLength, rowLength);
        if (b <= a) return std::nullopt;
        return std::pair{a, b};
    }

private:
    TextPoint anchor_;
    TextPoint caret_;
};

}  // namespace views
