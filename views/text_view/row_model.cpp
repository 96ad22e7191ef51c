#include "views/text_view/row_model.h"

#include <algorithm>
#include <limits>

namespace views {

void RowModel::setRowsPerPage(int rows) {
    rows = std::max(1, rows);
    if (rows != rowsPerPage_) lastTop_.reset();
    rowsPerPage_ = rows;
}

Row RowModel::moved(Row from, int rows) {
    Row row = from;
    row.piece = std::min(row.piece, source_.rowsOf(row.line, row.piece + 1) - 1);
    if (rows > 0) {
        while (rows > 0) {
            const int left = source_.rowsOf(row.line, row.piece + rows + 1) - 1 - row.piece;
            if (rows <= left) {
                row.piece += rows;
                break;
            }
            if (row.line + 1 >= source_.lineCount()) {
                row.piece += left;
                break;
            }
            rows -= left + 1;
            row = Row{row.line + 1, 0};
        }
    } else {
        rows = -rows;
        while (rows > 0) {
            if (rows <= row.piece) {
                row.piece -= rows;
                break;
            }
            if (row.line == 0) {
                row.piece = 0;
                break;
            }
            rows -= row.piece + 1;
            row.line -= 1;
            row.piece = source_.rowsOf(row.line, std::numeric_limits<int>::max()) - 1;
        }
    }
    return row;
}

// Only the lines that fit in the box are laid out for it.
Row RowModel::lastTop() {
    if (!lastTop_) {
        const int last = source_.lineCount() - 1;
        const int lastPiece = source_.rowsOf(last, std::numeric_limits<int>::max()) - 1;
        lastTop_ = moved(Row{last, lastPiece}, -(rowsPerPage_ - 1));
    }
    return *lastTop_;
}

bool RowModel::rowsFrom(Row from, int rows) {
    int found = 0;
    for (Row row = from; row.line < source_.lineCount(); row = Row{row.line + 1, 0}) {
        found += std::max(0, source_.rowsOf(row.line, row.piece + rows - found) - row.piece);
        if (found >= rows) return true;
    }
    return false;
}

Row RowModel::keptAboveEnd(Row row) {
    // Where a page of rows follows, the end is not near: nothing more is laid out.
    return rowsFrom(row, rowsPerPage_) ? row : std::min(row, lastTop());
}

void RowModel::setTop(Row row) {
    top_ = keptAboveEnd(std::max(row, Row{}));
}

void RowModel::followEndIfThere() {
    // A text that fits shows its top and bottom at once and goes on showing its top.
    atEnd_ = top_ != Row{} && !rowsFrom(top_, rowsPerPage_ + 1);
}

void RowModel::scrollTo(Row row) {
    setTop(row);
    followEndIfThere();
}

void RowModel::scrollToEnd() {
    setTop(lastTop());
    atEnd_ = true;
}

void RowModel::scrollToStart() {
    setTop(Row{});
    atEnd_ = false;
}

void RowModel::textChanged() {
    lastTop_.reset();
    top_.line = std::min(top_.line, source_.lineCount() - 1);
    top_.piece = std::min(top_.piece, source_.rowsOf(top_.line, top_.piece + 1) - 1);
    top_ = atEnd_ ? lastTop() : keptAboveEnd(top_);
}

void RowModel::keepLineOnly() {
    lastTop_.reset();
    top_.line = std::min(top_.line, source_.lineCount() - 1);
    top_.piece = 0;
}

// The line of the last top row, found from the end up, and whether that row
// lies inside it: a line of many rows is laid out only as far as it must be
// to tell.
ScrollBarPlace RowModel::scrollBar() {
    const int last = source_.lineCount() - 1;
    int endLine = 0;
    bool inside = false;
    for (int line = last, needed = rowsPerPage_ - 1; line >= 0; --line) {
        const int rows = source_.rowsOf(line, needed + 2);
        if (rows > needed || line == 0) {
            endLine = line;
            inside = rows > needed + 1;
            break;
        }
        needed -= rows;
    }
    const int maximum = std::min(endLine + (inside ? 1 : 0), last);
    const bool atLastTop = !rowsFrom(top_, rowsPerPage_ + 1);
    return ScrollBarPlace{maximum, atLastTop ? maximum : top_.line};
}

void RowModel::scrollBarMoved(int line) {
    top_ = keptAboveEnd(Row{line, 0});
    followEndIfThere();
}

}  // namespace views
