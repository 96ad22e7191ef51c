/*
 * Checks how an alert block becomes spoken text: a name, up to ten lines that have words, and a
 * count of the rest. The helpers build blocks of numbered lines and the text expected from them,
 * so each case states only its line counts. The later tests cover blank lines, very large blocks,
 * blocks with nothing to say and lines too long to speak whole.
 */
#include "app/spoken_alert_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char kName[] = "Veltrask - Morvane systems";

// The block as the main window holds it: lines ended by LF but the last.
app::SpokenAlertText spokenOf(const std::vector<std::string>& block) {
    // A line feed goes before each line but the first, so the text has no final line end; a test
    // that needs one adds it itself.
    std::string text;
    for (std::size_t i = 0; i < block.size(); ++i) text += (i > 0 ? "\n" : "") + block[i];
    return app::spokenAlertText(kName, text);
}

std::vector<std::string> numbered(int count) {
    std::vector<std::string> block;
    for (int i = 1; i <= count; ++i) block.push_back("line " + std::to_string(i));
    return block;
}

std::string joined(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += (i > from ? "\nline " : "line ") + std::to_string(i);
    return text;
}

TEST(SpokenAlertText, SaysTheFirstTenLinesThenHowManyMoreFollow) {
    struct Case {
        int lines;
        std::string spoken;
    };
    const Case cases[] = {
        {1, "line 1"},
        {3, joined(1, 3)},
        {10, joined(1, 10)},
        {11, joined(1, 10) + "\nand 1 more line"},
        {25, joined(1, 10) + "\nand 15 more lines"},
    };
    for (const Case& c : cases) {
        const app::SpokenAlertText spoken = spokenOf(numbered(c.lines));
        EXPECT_EQ(spoken.name, kName) << c.lines;
        EXPECT_EQ(spoken.lines, c.spoken) << c.lines;
    }
}

TEST(SpokenAlertText, BlankLinesAreNeitherSpokenNorCounted) {
    std::vector<std::string> block{"", "  ", "first"};
    for (int i = 2; i <= 12; ++i) {
        block.push_back("line " + std::to_string(i));
        block.push_back("\t");
    }
    // 12 lines with words among 25: ten spoken, two more.
    EXPECT_EQ(spokenOf(block).lines,
              "first\n" + joined(2, 10) + "\nand 2 more lines");
}

TEST(SpokenAlertText, LinesAfterTheTenthAreCountedHoweverTheyBeginAndWhereverTheyFall) {
    // Enough lines to span many of the stretches the count passes over at
    // once, and lines longer than a stretch.
    const std::string wide(5000, ' ');
    struct Case {
        std::vector<std::string> repeated;
        int worded;  // lines with words among `repeated`
        std::string end;
    };
    // A lone carriage return counts as blank and an indented word does not. Some cases recur with
    // a final line feed, which must not add a line to the count.
    const Case cases[] = {
        {{"w", "", "  ", "\t", "  indented", "\r", "x y"}, 3, ""},
        {{"w", "", "  ", "\t", "  indented", "\r", "x y"}, 3, "\n"},
        {{"", "", ""}, 0, "\n"},
        {{wide, "a"}, 1, ""},
        {{wide + "x", "", "a"}, 2, ""},
    };
    constexpr int kRepeats = 3000;
    for (const Case& c : cases) {
        // These ten lines use up the spoken part, so everything repeated after them is only
        // counted.
        std::vector<std::string> block = numbered(10);
        for (int i = 0; i < kRepeats; ++i) block.insert(block.end(), c.repeated.begin(), c.repeated.end());
        std::string text;
        for (std::size_t i = 0; i < block.size(); ++i) text += (i > 0 ? "\n" : "") + block[i];
        // Three worded lines repeated 3000 times give "and 9000 more lines"; with none, the
        // closing line must be missing altogether rather than say 0.
        const int more = c.worded * kRepeats;
        EXPECT_EQ(app::spokenAlertText(kName, text + c.end).lines,
                  joined(1, 10) + (more > 0 ? "\nand " + std::to_string(more) + " more lines" : ""))
            << c.repeated.front().size() << " " << c.worded << " " << c.end.size();
    }
}

TEST(SpokenAlertText, ABlockWithNothingToSayGivesTheNameAlone) {
    // No lines at all and only blank ones must give the same result, with no line feed left after
    // the name.
    for (const auto& block : {std::vector<std::string>{}, std::vector<std::string>{"", " "}}) {
        const app::SpokenAlertText spoken = spokenOf(block);
        EXPECT_EQ(spoken.lines, "");
        EXPECT_EQ(spoken.whole(), kName);
    }
    EXPECT_EQ(spokenOf({"a", "b"}).whole(), std::string(kName) + "\na\nb");
}

TEST(SpokenAlertText, ALongLineIsCutWithoutSplittingACharacter) {
    // 'a' then two-byte characters: the byte limit falls inside one of them.
    std::string longLine = "a";
    for (int i = 0; i < 300; ++i) longLine += "\xCE\xB1";
    const std::string spoken = spokenOf({longLine, "next"}).lines;
    const std::size_t end = spoken.find('\n');
    ASSERT_NE(end, std::string::npos);
    // After the one-byte 'a' each character starts at an odd offset, so whole characters end only
    // at odd lengths. The expected limit - 1 thus holds only while kSpokenLineBytes is even and
    // below the line's 601 bytes.
    EXPECT_EQ(end, app::kSpokenLineBytes - 1);
    EXPECT_EQ(spoken.substr(0, end), longLine.substr(0, end));
    // The cut drops the rest of that line only; the next line is still spoken in full.
    EXPECT_EQ(spoken.substr(end + 1), "next");
}

}  // namespace
