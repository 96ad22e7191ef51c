#include "views/text_view/row_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using views::Row;

// Lines of a given number of rows each, laid out only as far as asked.
struct FakeRows : views::RowSource {
    std::vector<int> rows;
    int mostAsked = 0;  // the most rows any line was laid out to
    explicit FakeRows(std::vector<int> r) : rows(std::move(r)) {}
    int lineCount() const override { return static_cast<int>(rows.size()); }
    int rowsOf(int line, int wanted) override {
        const int given = std::min(wanted, rows[static_cast<std::size_t>(line)]);
        mostAsked = std::max(mostAsked, given);
        return given;
    }
};

struct MoveCase {
    Row from;
    int by;
    Row expected;
};

TEST(RowModel, MovesByRowsAcrossLinesAndStopsAtBothEnds) {
    FakeRows lines({1, 4, 1, 2});
    views::RowModel model(lines);
    const std::vector<MoveCase> cases{
        {{0, 0}, 1, {1, 0}}, {{0, 0}, 4, {1, 3}}, {{0, 0}, 5, {2, 0}}, {{1, 2}, 3, {3, 0}},
        {{0, 0}, 99, {3, 1}}, {{3, 1}, -3, {1, 3}}, {{3, 0}, -6, {0, 0}}, {{2, 0}, -99, {0, 0}},
        {{1, 9}, 0, {1, 3}},  // a piece past the line's rows is its last row
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(model.moved(c.from, c.by), c.expected)
            << c.from.line << "." << c.from.piece << " by " << c.by;
    }
}

// The top never goes past the row that shows the last row at the bottom;
// once put there the view follows the end as lines come in, until it is
// scrolled up; a text that fits shows its top.
TEST(RowModel, KeepsTheLastPageFullAndFollowsTheEnd) {
    FakeRows lines({1, 4, 1, 2});
    views::RowModel model(lines);
    model.setRowsPerPage(3);
    EXPECT_EQ(model.lastTop(), (Row{2, 0}));
    model.setTop(Row{3, 1});
    EXPECT_EQ(model.top(), (Row{2, 0}));
    EXPECT_FALSE(model.atEnd());
    model.scrollTo(Row{3, 0});
    EXPECT_TRUE(model.atEnd());

    lines.rows.push_back(3);
    model.textChanged();
    EXPECT_EQ(model.top(), (Row{4, 0}));
    EXPECT_EQ(model.scrollBar().maximum, 4);
    EXPECT_EQ(model.scrollBar().value, 4);

    model.scrollTo(Row{1, 1});
    EXPECT_FALSE(model.atEnd());
    lines.rows.push_back(1);
    model.textChanged();
    EXPECT_EQ(model.top(), (Row{1, 1}));
    EXPECT_EQ(model.scrollBar().value, 1);

    FakeRows fits({1, 1});
    views::RowModel short_(fits);
    short_.setRowsPerPage(3);
    short_.scrollToEnd();
    EXPECT_EQ(short_.top(), (Row{0, 0}));
    short_.scrollTo(Row{1, 0});
    EXPECT_FALSE(short_.atEnd());
}

// The scroll bar counts lines; where the last page begins inside a line of
// many rows, its last place is the line after it.
TEST(RowModel, ScrollBarEndsWhereTheLastPageBegins) {
    FakeRows lines({1, 10, 1});
    views::RowModel model(lines);
    model.setRowsPerPage(4);
    EXPECT_EQ(model.scrollBar().maximum, 2);
    model.scrollBarMoved(1);
    EXPECT_EQ(model.top(), (Row{1, 0}));
    EXPECT_EQ(model.scrollBar().value, 1);
    model.scrollBarMoved(2);
    EXPECT_EQ(model.top(), (Row{1, 7}));
    EXPECT_TRUE(model.atEnd());
}

// A line of a million rows is laid out only as far as the view looks.
TEST(RowModel, LaysOutOnlyTheRowsItLooksAt) {
    FakeRows lines({1'000'000, 1});
    views::RowModel model(lines);
    model.setRowsPerPage(10);
    model.setTop(Row{0, 0});
    EXPECT_EQ(model.moved(Row{0, 0}, 25), (Row{0, 25}));
    EXPECT_TRUE(model.rowsFrom(Row{0, 100}, 10));
    EXPECT_LE(lines.mostAsked, 200);
}

}  // namespace
