#include "app/spoken_alert_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char kName[] = "Veltrask - Morvane systems";

app::SpokenAlertText spokenOf(const std::vector<std::string>& block) {
    return app::spokenAlertText(kName, static_cast<int>(block.size()),
                                [&](int i) { return std::string_view(block.at(i)); });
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

TEST(SpokenAlertText, ABlockWithNothingToSayGivesTheNameAlone) {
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
    EXPECT_EQ(end, app::kSpokenLineBytes - 1);
    EXPECT_EQ(spoken.substr(0, end), longLine.substr(0, end));
    EXPECT_EQ(spoken.substr(end + 1), "next");
}

}  // namespace
