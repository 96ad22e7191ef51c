/*
 * Pins down when a response counts as changed and how its blocks of lines are counted. A line that
 * begins with five underscores separates blocks. The line counts are taken from text handed over
 * in parts, last part first, until the visitor returns false; the added blocks are counted from
 * the joined text and the offset where the new bytes begin.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "notify/change_detector.h"
#include "notify/last_block.h"

namespace {

TEST(ChangeDetector, JudgesByLengthInBytesOnly) {
    notify::ChangeDetector detector;
    EXPECT_TRUE(detector.takeResponse("old news")) << "the first response is a change";
    EXPECT_FALSE(detector.takeResponse("new news")) << "same length, other text";
    EXPECT_EQ(detector.previousLength(), 8u) << "the unchanged response is not kept";
    EXPECT_TRUE(detector.takeResponse("news")) << "shorter counts";
    // Each λ takes two bytes in UTF-8, so this is 8 bytes against the 4 of "news".
    EXPECT_TRUE(detector.takeResponse("λλλλ")) << "same characters, more bytes";
    EXPECT_EQ(detector.previousLength(), 8u);
}

using Counts = std::vector<int>;

// The lines as one part, and as parts of one line each: the counts are the same.
Counts blockLinesOf(const std::vector<std::string>& lines, int blocks = 1) {
    std::string whole;
    for (const std::string& line : lines) whole += line + "\n";
    const Counts counted =
        notify::newestBlockLineCounts([&](const auto& visit) { visit(whole); }, blocks);
    const Counts countedByLine = notify::newestBlockLineCounts(
        [&](const auto& visit) {
            // Newest line first, stopping once the visitor has enough. With no lines nothing is
            // visited here, while the call above visits one empty part; both must give a single 0.
            for (auto it = lines.rbegin(); it != lines.rend() && visit(*it + "\n"); ++it) {
            }
        },
        blocks);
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
    for (const auto& [lines, count] : cases) EXPECT_EQ(blockLinesOf(lines), Counts{count});
}

TEST(NewestBlock, SeveralBlocksAreCountedNewestFirst) {
    using Lines = std::vector<std::string>;
    // From the end: c1 to c3 make 3, the two adjacent separators enclose 0, a1 and a2 make 2, and
    // "first" makes 1.
    const Lines history = {"first", "_____", "a1", "a2", "_____", "_____ b", "c1", "c2", "c3"};
    EXPECT_EQ(blockLinesOf(history, 2), (Counts{3, 0}));
    EXPECT_EQ(blockLinesOf(history, 3), (Counts{3, 0, 2}));
    EXPECT_EQ(blockLinesOf(history, 4), (Counts{3, 0, 2, 1})) << "the first block has no separator";
    EXPECT_EQ(blockLinesOf(history, 9), (Counts{3, 0, 2, 1})) << "no more blocks than the text has";
    EXPECT_EQ(blockLinesOf({"x", "_____"}, 2), (Counts{0, 1}));
}

TEST(NewestBlock, ReadsOnlyThePartsUpToTheSeparatorItNeeds) {
    // For one block, parts 999 and 998 give four lines and "new" in part 997 the fifth: three
    // reads. The second block takes "old" from part 997 and "new" from part 996, hence two lines
    // and a fourth read.
    for (const auto& [blocks, counts, partsRead] :
         {std::tuple{1, Counts{5}, 3}, std::tuple{2, Counts{5, 2}, 4}}) {
        int reads = 0;
        const Counts counted = notify::newestBlockLineCounts(
            [&](const auto& visit) {
                for (int i = 999; i >= 0; --i) {
                    ++reads;
                    const bool separatorPart = i == 997 || i == 996;
                    // A count that read on past its separator would show up as extra reads.
                    if (!visit(separatorPart ? "old\n_____\nnew\n" : "line\nline\n")) return;
                }
            },
            blocks);
        EXPECT_EQ(counted, counts) << blocks << " blocks";
        EXPECT_EQ(reads, partsRead) << blocks << " blocks";
    }
}

// A last line without a line break counts, in the part it ends.
TEST(NewestBlock, CountsALastLineWithoutABreak) {
    const auto counts = [](const char* text) {
        return notify::newestBlockLineCounts([text](const auto& visit) { visit(text); }, 1);
    };
    EXPECT_EQ(counts("_____\nx\ny"), Counts{2});
    EXPECT_EQ(counts("x\ny"), Counts{2});
    EXPECT_EQ(counts(""), Counts{0});
}

TEST(BlocksAdded, CountsTheBlocksTheNewBytesBringOrExtend) {
    struct Case {
        const char* name;
        const char* previous;
        const char* added;
        int blocks;
    };
    // The break at the join decides the close cases. After "a\r" the added "\n" only completes a
    // break that had already ended the line, so just b's block counts. After "a" an added "\r\n"
    // ends the line without extending its block, so b and c make 2. A line break that comes alone
    // still gives 1, as does a separator with nothing after it.
    const Case cases[] = {
        {"one block", "_____\r\na\r\n", "_____\r\nb\r\n", 1},
        {"two blocks", "_____\r\na\r\n", "_____\r\nb\r\n_____\r\nc\r\n", 2},
        {"extended, then one more", "_____\r\na\r\n", "more\r\n_____\r\nb\r\n", 2},
        {"only extended", "_____\r\na\r\n", "more\r\n", 1},
        {"the last line extended", "_____\r\na", "bc\r\n_____\r\nd", 2},
        {"the last line ended first", "_____\r\na", "\r\n_____\r\nb\r\n_____\r\nc", 2},
        {"the last CR LF completed", "_____\r\na\r", "\n_____\r\nb", 1},
        {"a lone CR ended the last line", "_____\ra\r", "_____\rb\r_____\rc", 2},
        {"a separator last", "_____\r\na\r\n", "_____\r\n", 1},
        {"a separator completed", "a\r\n___", "__\r\nb", 1},
        {"a line break alone", "_____\r\na", "\r\n", 1},
        {"no separator anywhere", "a\r\n", "b\r\nc\r\n", 1},
    };
    for (const Case& c : cases) {
        const std::string previous = c.previous;
        // The old length is the offset of the first added byte, which may fall inside a line, a
        // separator or a CR LF pair.
        EXPECT_EQ(notify::blocksAddedAfter(previous + c.added, previous.size()), c.blocks) << c.name;
    }
}

}  // namespace
