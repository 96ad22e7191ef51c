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

std::vector<std::string> blockOf(const std::vector<std::string>& lines) {
    return notify::lastBlockLines([&](const auto& visit) {
        for (auto it = lines.rbegin(); it != lines.rend() && visit(*it); ++it) {
        }
    });
}

TEST(LastBlock, IsWhatFollowsTheLastSeparator) {
    using Lines = std::vector<std::string>;
    const std::pair<Lines, Lines> cases[] = {
        {{"a", "_____", "b", "_____ 12:00", "c", "d"}, {"c", "d"}},
        {{"a", "b"}, {"a", "b"}},                      // no separator: every line
        {{"a", "_____"}, {}},                          // separator last: nothing
        {{"a", "____", "b"}, {"a", "____", "b"}},      // four underscores are text
        {{"_____", "x", ""}, {"x", ""}},               // an empty last line is copied
        {{"x", " _____", "y"}, {"x", " _____", "y"}},  // must begin the line
        {{}, {}},
    };
    for (const auto& [lines, block] : cases) EXPECT_EQ(blockOf(lines), block);
}

TEST(LastBlock, ReadsOnlyTheNewestBlock) {
    int reads = 0;
    const auto block = notify::lastBlockLines([&](const auto& visit) {
        for (int i = 999999; i >= 0; --i) {
            ++reads;
            if (!visit(i == 999997 ? std::string("_____") : std::string("line"))) return;
        }
    });
    EXPECT_EQ(block.size(), 2u);
    EXPECT_EQ(reads, 3);
}

}  // namespace
