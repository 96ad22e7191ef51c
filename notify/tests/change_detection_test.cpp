#include <gtest/gtest.h>

#include "notify/change_detector.h"
#include "notify/last_block.h"

namespace {

TEST(ChangeDetector, JudgesByLengthInBytesOnly) {
    notify::ChangeDetector detector;
    EXPECT_TRUE(detector.takeResponse("old news")) << "the first response is a change";
    EXPECT_FALSE(detector.takeResponse("new news")) << "same length, other text";
    EXPECT_EQ(detector.previousLength(), 8u) << "the unchanged response is not kept";
    EXPECT_TRUE(detector.takeResponse("news")) << "shorter counts";
    EXPECT_TRUE(detector.takeResponse("λλλλ")) << "same characters, more bytes";
    EXPECT_EQ(detector.previousLength(), 8u);
}

// The lines as one part, and as parts of one line each: the count is the same.
int blockLinesOf(const std::vector<std::string>& lines) {
    std::string whole;
    for (const std::string& line : lines) whole += line + "\n";
    const int counted = notify::newestBlockLineCount([&](const auto& visit) { visit(whole); });
    const int countedByLine = notify::newestBlockLineCount([&](const auto& visit) {
        for (auto it = lines.rbegin(); it != lines.rend() && visit(*it + "\n"); ++it) {
        }
    });
    EXPECT_EQ(counted, countedByLine);
    return counted;
}

TEST(NewestBlock, IsWhatFollowsTheLastSeparator) {
    using Lines = std::vector<std::string>;
    const std::pair<Lines, int> cases[] = {
        {{"a", "_____", "b", "_____ 12:00", "c", "d"}, 2},
        {{"a", "b"}, 2},              // no separator: every line
        {{"a", "_____"}, 0},          // separator last: nothing
        {{"a", "____", "b"}, 3},      // four underscores are text
        {{"_____", "x", ""}, 2},      // an empty last line is copied
        {{"x", " _____", "y"}, 3},    // must begin the line
        {{"_", "__", "___"}, 3},      // lines shorter than a separator
        {{"_____", "a_____", "b __"}, 2},  // underscores inside lines
        {{"a", "_____x_____", "b"}, 1},    // a separator with more underscores
        {{}, 0},
    };
    for (const auto& [lines, count] : cases) EXPECT_EQ(blockLinesOf(lines), count);
}

TEST(NewestBlock, ReadsOnlyThePartsUpToTheNewestSeparator) {
    int reads = 0;
    const int count = notify::newestBlockLineCount([&](const auto& visit) {
        for (int i = 999; i >= 0; --i) {
            ++reads;
            if (!visit(i == 997 ? "old\n_____\nnew\n" : "line\nline\n")) return;
        }
    });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(reads, 3);
}

// A last line without a line break counts, in the part it ends.
TEST(NewestBlock, CountsALastLineWithoutABreak) {
    EXPECT_EQ(notify::newestBlockLineCount([](const auto& visit) { visit("_____\nx\ny"); }), 2);
    EXPECT_EQ(notify::newestBlockLineCount([](const auto& visit) { visit("x\ny"); }), 2);
    EXPECT_EQ(notify::newestBlockLineCount([](const auto& visit) { visit(""); }), 0);
}

}  // namespace
