#include "views/find/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using views::TextMatch;

std::vector<views::LineText> partsOf(std::vector<std::string> texts) {
    std::vector<views::LineText> parts;
    for (std::string& text : texts) parts.push_back(views::LineText::fromText(std::move(text)));
    return parts;
}

struct SearchCase {
    const char* name;
    std::vector<std::string> parts;
    const char* needle;  // UTF-8
    bool matchCase;
    std::vector<TextMatch> expected;
};

class Searching : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Searching, FindsEveryMatchAtItsLineAndColumn) {
    const SearchCase& c = GetParam();
    const std::atomic<bool> cancelled{false};
    const auto found = views::findMatches(partsOf(c.parts), {QString::fromUtf8(c.needle), c.matchCase}, cancelled);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Searching,
    ::testing::Values(
        SearchCase{"AsciiCaseIgnored", {"Alpha alpha ALPHA\r\n"}, "alpha", false, {{0, 0, 5}, {0, 6, 5}, {0, 12, 5}}},
        SearchCase{"AsciiCaseMatched", {"Alpha alpha ALPHA\r\n"}, "alpha", true, {{0, 6, 5}}},
        SearchCase{"LatinLettersFold", {"ÄRGER Ärger ärger œuvre ŒUVRE"}, "ärger", false, {{0, 0, 5}, {0, 6, 5}, {0, 12, 5}}},
        SearchCase{"LatinLigatureFolds", {"œuvre ŒUVRE"}, "Œuvre", false, {{0, 0, 5}, {0, 6, 5}}},
        // Final sigma and capital sigma fold alike; accented capitals to accented small letters.
        SearchCase{"GreekFolds", {"ΟΔΟΣ οδος\nΚΑΛΗΜΈΡΑ καλημέρα καλημερα"}, "οδοσ", false, {{0, 0, 4}, {0, 5, 4}}},
        SearchCase{"GreekAccentsKept", {"ΚΑΛΗΜΈΡΑ καλημέρα καλημερα"}, "καλημέρα", false, {{0, 0, 8}, {0, 9, 8}}},
        SearchCase{"GreekCaseMatched", {"ΚΑΛΗΜΈΡΑ καλημέρα"}, "καλημέρα", true, {{0, 9, 8}}},
        // A match may begin with a character of another lead byte that folds alike.
        SearchCase{"KelvinSignIsK", {"\u212Am km"}, "km", false, {{0, 0, 2}, {0, 3, 2}}},
        SearchCase{"OverlappingMatches", {"aaaa"}, "aa", false, {{0, 0, 2}, {0, 1, 2}, {0, 2, 2}}},
        // Columns count 16-bit characters: two for a character past U+FFFF,
        // one for each byte that is not UTF-8.
        SearchCase{"ColumnsInSixteenBitCharacters", {"😀x é x\na\xFF" "x"}, "x", false, {{0, 2, 1}, {0, 6, 1}, {1, 2, 1}}},
        SearchCase{"LinesCountOnAcrossParts", {"one\ntwo\n", "two three\n", "\n2two"}, "TWO", false,
                   {{1, 0, 3}, {2, 0, 3}, {4, 1, 3}}},
        SearchCase{"NoMatchAcrossALineBreak", {"ab\r\ncd"}, "bc", false, {}},
        SearchCase{"NoneFound", {"abc abd"}, "abe", false, {}},
        SearchCase{"NeedleLongerThanTheText", {"ab"}, "abc", false, {}},
        SearchCase{"EmptyNeedleFindsNothing", {"abc"}, "", false, {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// A match that begins in one block the search looks at between its checks
// of the cancel flag and ends in the next is found all the same.
TEST(Search, FindsMatchesAcrossTheBlocksOfALongLine) {
    std::string line(std::size_t{1} << 20, 'x');
    line.replace(line.size() - 2, 2, "Ab");
    line += "cD";
    const std::atomic<bool> cancelled{false};
    const auto found = views::findMatches(partsOf({line}), {QString("abcd"), false}, cancelled);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (std::vector<TextMatch>{{0, (1 << 20) - 2, 4}}));
}

TEST(Search, ACancelledSearchGivesNothing) {
    std::atomic<bool> cancelled{true};
    EXPECT_FALSE(views::findMatches(partsOf({"abc abc"}), {QString("abc"), false}, cancelled));

    // Cancelled while it runs, on another thread: it stops without ending the text.
    std::string big;
    while (big.size() < (std::size_t{64} << 20)) big += "some words and more words\n";
    cancelled = false;
    std::optional<std::vector<TextMatch>> found{std::vector<TextMatch>{}};
    std::thread search([&] { found = views::findMatches(partsOf({big}), {QString("w"), false}, cancelled); });
    cancelled = true;
    search.join();
    EXPECT_FALSE(found);
}

struct StepCase {
    views::TextPoint from;
    bool forward;
    int expected;
};

TEST(Search, StepsGoFromAPlaceAndRoundPastTheEnds) {
    const std::vector<TextMatch> matches{{0, 2, 1}, {0, 5, 1}, {3, 0, 1}};
    const std::vector<StepCase> cases{
        {{0, 0}, true, 0}, {{0, 2}, true, 0}, {{0, 3}, true, 1}, {{1, 0}, true, 2}, {{3, 1}, true, 0},
        {{0, 2}, false, 2}, {{0, 3}, false, 0}, {{3, 0}, false, 1}, {{9, 0}, false, 2},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(views::matchFrom(matches, c.from, c.forward), c.expected)
            << "from " << c.from.line << ":" << c.from.column << (c.forward ? " forward" : " backward");
    }
    EXPECT_EQ(views::matchFrom({}, {0, 0}, true), -1);
}

}  // namespace
