#include "views/text_view/selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using views::TextPoint;

TEST(Selection, TheAnchorStaysOnlyWhenExtendingAndEndsAreInOrder) {
    views::Selection selection;
    selection.moveCaret({2, 5}, false);
    EXPECT_TRUE(selection.empty());
    selection.moveCaret({1, 3}, true);
    EXPECT_EQ(selection.anchor(), (TextPoint{2, 5}));
    EXPECT_EQ(selection.start(), (TextPoint{1, 3}));
    EXPECT_EQ(selection.end(), (TextPoint{2, 5}));
    selection.linesInsertedAbove(4);
    EXPECT_EQ(selection.start(), (TextPoint{5, 3}));
    EXPECT_EQ(selection.caret(), (TextPoint{5, 3}));
    selection.moveCaret({0, 0}, false);
    EXPECT_EQ(selection.anchor(), (TextPoint{0, 0}));
}

struct SpanCase {
    int line;
    int rowStart;
    int rowLength;
    std::optional<std::pair<int, int>> expected;
};

// Selected from 1:4 to 3:2, seen row by row in the row's own columns.
TEST(Selection, GivesTheSelectedPartOfEachRow) {
    views::Selection selection;
    selection.select({3, 2}, {1, 4});
    const std::vector<SpanCase> cases{
        {0, 0, 10, std::nullopt},       // above
        {1, 0, 10, std::pair{4, 10}},   // the first line from the start column
        {1, 10, 6, std::pair{0, 6}},    // that line's next row, whole
        {1, 0, 4, std::nullopt},        // a row that ends where the selection begins
        {2, 0, 7, std::pair{0, 7}},     // a line inside
        {3, 0, 8, std::pair{0, 2}},     // the last line up to its end column
        {3, 2, 5, std::nullopt},        // that line's row after the end
        {4, 0, 3, std::nullopt},        // below
    };
    for (const SpanCase& c : cases) {
        EXPECT_EQ(selection.spanInRow(c.line, c.rowStart, c.rowLength), c.expected)
            << "line " << c.line << " from " << c.rowStart;
    }
    selection.collapseTo({1, 4});
    EXPECT_EQ(selection.spanInRow(1, 0, 10), std::nullopt);
}

}  // namespace
