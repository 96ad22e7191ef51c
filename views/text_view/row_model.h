#pragma once

#include <compare>
#include <optional>

namespace views {

// A displayed row: piece `piece` of line `line` once the line is broken at
// the box's width.
struct Row {
    int line = 0;
    int piece = 0;
    auto operator<=>(const Row&) const = default;
};

// What the row model asks of the lines: how many there are and how many
// rows a line breaks into. A line is laid out only as far as asked, so a
// line of megabytes costs what is shown of it.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int lineCount() const = 0;
    // The rows of `line` found after laying out at least `wanted` of them:
    // fewer than `wanted` only when the line has no more.
    virtual int rowsOf(int line, int wanted) = 0;
};

// Where the scroll bar stands: it counts lines of the text, and at its end
// the last row shows at the bottom.
struct ScrollBarPlace {
    int maximum = 0;
    int value = 0;
};

// Which row is at the top of the box and how the view scrolls by rows:
// never past the place where the last row shows at the bottom, and, once
// put at the end, following the end as the text changes.
class RowModel {
public:
    explicit RowModel(RowSource& source) : source_(source) {}

    Row top() const { return top_; }
    bool atEnd() const { return atEnd_; }
    int rowsPerPage() const { return rowsPerPage_; }
    // The page changed in height, or the lines in their rows.
    void setRowsPerPage(int rows);
    void layoutChanged() { lastTop_.reset(); }

    // `rows` rows down (up where negative) from `from`, stopping at the
    // first and the last row.
    Row moved(Row from, int rows);
    // The top row that shows the last row at the bottom of the box.
    Row lastTop();
    // Whether at least `rows` rows lie from `from` (itself included) to the
    // end; only those rows are laid out to tell.
    bool rowsFrom(Row from, int rows);
    // `row`, or the last top row where fewer rows than a page follow it.
    Row keptAboveEnd(Row row);

    // Puts `row` at the top, as far as the end allows.
    void setTop(Row row);
    // Scrolled by the user or the keyboard: at the last page of a text
    // longer than the box, the view follows the end from now on.
    void scrollTo(Row row);
    void scrollToEnd();
    void scrollToStart();
    // The text changed: the top stays on its line as far as the text
    // reaches, or on the end when it follows it.
    void textChanged();
    // The top when the lines are not laid out yet (hidden): its line only.
    void keepLineOnly();
    // The scroll bar's place for the present top.
    ScrollBarPlace scrollBar();
    // Moved by the scroll bar to `line`.
    void scrollBarMoved(int line);

private:
    void followEndIfThere();

    RowSource& source_;
    Row top_;
    std::optional<Row> lastTop_;  // known until the text or the layout changes
    // Put at the end by scrollToEnd or by the user scrolling there: a new
    // text, a new width or showing keeps it so.
    bool atEnd_ = false;
    int rowsPerPage_ = 1;
};

}  // namespace views
