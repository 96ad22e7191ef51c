#pragma once

#include <QFont>
#include <QString>
#include <Qt>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class QPaintDevice;
class QTextLayout;

namespace views {

// Row `row` of `line`, whose rows begin at `starts`.
QStringView rowOf(const QString& line, const std::vector<int>& starts, int row);

// One line of text broken into rows at a width, as the toolkit's own text
// widgets break a paragraph: at word boundaries, and inside a word only
// where that word alone is wider than a row. Every row takes the line's
// direction, found from its first strong character.
struct LineRows {
    std::vector<int> starts;  // where each row begins, in 16-bit characters of the line
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // False while rows past the last one found may follow (see extendRows).
    bool complete = false;
    int resumeAt = 0;  // where laying out goes on: a row start, past the rows kept
    // Laid out as another box's rows (see extendRowsOf): those rows as far
    // as found, and how many of them are broken again into these.
    std::shared_ptr<LineRows> outer;
    int outerRowsTaken = 0;
    // Where the line was converted a stretch at a time (see
    // convertInStretches), the line's end last: a row far into a line of
    // megabytes is converted alone.
    struct Stretch {
        int column;  // in 16-bit characters
        std::size_t byte;
    };
    std::vector<Stretch> stretches;

    int count() const { return static_cast<int>(starts.size()); }
    // Where row `row` ends: the next row's start; the last row found ends
    // where laying out goes on, or with the line.
    int endOf(int row, int lineLength) const {
        const auto next = static_cast<std::size_t>(row) + 1;
        return next < starts.size() ? starts[next] : complete ? lineLength : resumeAt;
    }
    // Whether the caret at `column` shows in row `row`: a row's break is
    // shown at the next row's start; the line's end in its last row.
    bool holds(int row, int column, int lineLength) const {
        const int end = endOf(row, lineLength);
        const bool lastRow = complete && row + 1 == count();
        return starts[static_cast<std::size_t>(row)] <= column && (column < end || (lastRow && column == end));
    }
    // Row `row` of `line`.
    QStringView row(const QString& line, int row) const;
};

// How a line's text is measured: the font as the paint device sees it, and
// the width of a row.
struct RowGeometry {
    QFont font;
    QPaintDevice* device = nullptr;
    int width = 1;
};

// Breaks `line` into rows. A long line is laid out a stretch at a time,
// each stretch beginning again with the last two rows of the one before, so
// the rows equal those of one layout of the whole line in far less time and
// memory; an unbroken run of characters costs the same per character as
// ordinary words.
LineRows layOutLine(const QString& line, const RowGeometry& geometry);

// Lays out more of `line` into `rows` (begun empty, or by earlier calls with
// the same line and geometry) until they hold at least `wanted` rows or the
// whole line: a view that shows the first rows of a line of megabytes lays
// out only those. `line` may be the line's first part only (`whole` false):
// laying out then stops where a stretch would reach past that part.
void extendRows(LineRows& rows, const QString& line, const RowGeometry& geometry, int wanted,
                bool whole = true);

// The rows of `line` as another box laid them out at `sourceWidth` (each
// becoming a line of its own), each broken again at `geometry`'s width where
// it is wider.
LineRows layOutRowsOf(const QString& line, int sourceWidth, const RowGeometry& geometry);

// As layOutRowsOf, but as far as extendRows goes: until `rows` hold at
// least `wanted` rows or the whole line, `line` being perhaps only its
// first part (`whole` false). A line of megabytes shown as another box's
// rows costs what is shown of it.
void extendRowsOf(LineRows& rows, const QString& line, int sourceWidth, const RowGeometry& geometry,
                  int wanted, bool whole = true);

// Lays out row `row` of `line` into `layout`, ready to draw at the row's
// left edge: the row takes its line's direction, and a right-to-left row is
// aligned to the right of the row's width, its breaking space hanging past
// the edge as in a wrapped paragraph.
void layOutRow(QTextLayout& layout, const QString& line, const LineRows& rows, int row,
               const RowGeometry& geometry);
// The same for a row's text as given.
void layOutRow(QTextLayout& layout, QStringView text, Qt::LayoutDirection direction, const RowGeometry& geometry);

// `line` (UTF-8) converted as QString::fromUtf8 converts it, a stretch of
// about `stretchBytes` at a time, each cut before a character's first byte;
// where each stretch begins, then the end, go into `stretches`.
QString convertInStretches(std::string_view line, std::size_t stretchBytes, std::vector<LineRows::Stretch>& stretches);

}  // namespace views
