/*
 * Tests how TextLayout breaks text into runs, lines and pages, using a fake surface with simple
 * fixed metrics. The table cases each write one text and compare the whole drawing log, so a wrong
 * position, order or page end shows as a different string. Two further tests cover a line too long
 * to be drawn in one piece and the callback given to the layout.
 */
#include "platform/print/text_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/print/tests/fake_print_surface.h"

namespace platform {
namespace {

using testing::FakePrintSurface;
using testing::PrintRecord;

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct LayoutCase {
    const char* name;
    std::string text;
    std::string expected;  // runs as "text@x,y", "|" at each page end
};

// Metrics of the fake: page 100 x 100, characters 10 wide ('.' 1, 'W' 120,
// "€" 20), runs 12 high ('^' 20), so a text line is 14; a blank line 15;
// tab stops every 48.
const LayoutCase kCases[] = {
    {"NothingWrittenGivesOneEmptyPage", "", "|"},
    {"BlankLinesAdvanceByTheCharacterHeight", "\n\nab\n", "ab@0,30 |"},
    {"TextLineTakesItsHeightPlusTwo", "ab\ncd\n", "ab@0,0 cd@0,14 |"},
    {"TallestRunSetsTheLineHeight", "ab\t^\ncd\n", "ab@0,0 ^@48,0 cd@0,22 |"},
    {"LongLineBreaksAfterTheLastCharacterThatFitsMidWord", "abcd efghijkl\n",
     "abcd efghi@0,0 jkl@0,14 |"},
    {"RunThatDoesNotFitAtThePenMovesWhole", "aaaaa\tbc\n", "aaaaa@0,0 bc@0,14 |"},
    {"TabGoesToTheFirstStop", "\ta\n", "a@48,0 |"},
    {"TabStopExactlyTwoUnitsAheadIsTaken", "aaaa......\t.\n", "aaaa......@0,0 .@48,0 |"},
    {"TabStopOneUnitAheadIsPassed", "aaaa.......\t.\n", "aaaa.......@0,0 .@96,0 |"},
    {"TabStopBeyondTheWidthStartsANewLine", "aaaaa\t\tb\n", "aaaaa@0,0 b@0,14 |"},
    {"LineOfTabsAloneAdvancesByTheCharacterHeight", "\t\t\tb\n", "b@0,15 |"},
    {"FormFeedStartsANewPageWhereItStands", "ab\fcd\nef\n", "ab@0,0 | cd@0,0 ef@0,14 |"},
    {"CarriageReturnLeavesThePenInPlace", "ab\rcd\n", "ab@0,0 cd@20,0 |"},
    {"TextPastTheBottomContinuesOnTheNextPage", "1\n2\n3\n4\n5\n6\n7\n",
     "1@0,0 2@0,14 3@0,28 4@0,42 5@0,56 6@0,70 | 7@0,0 |"},
    {"LastLinePastTheLimitLeavesAnEmptyLastPage", "1\n2\n3\n4\n5\n6\n",
     "1@0,0 2@0,14 3@0,28 4@0,42 5@0,56 6@0,70 | |"},
    {"LineEndingExactlyAtTheLimitStaysOnThePage", "\n\na\nb\nc\nd\n",
     "a@0,30 b@0,44 c@0,58 d@0,72 | |"},
    {"BlankLinesBreakThePageOnlyPastTheFullHeight", "\n\n\n\n\n\nx\n\n\n\n\n\n\n\ny\n",
     "x@0,90 | | y@0,0 |"},
    {"TwoByteCharacterAtTheEdgeIsNotSplit", "aaaaaaaaa\xC3\xA9\xC3\xA9\n",
     "aaaaaaaaa\xC3\xA9@0,0 \xC3\xA9@0,14 |"},
    {"ThreeByteCharacterThatOverhangsMovesWhole", "aaaaaaaaa\xE2\x82\xAC\n",
     "aaaaaaaaa@0,0 \xE2\x82\xAC@0,14 |"},
    {"CharacterWiderThanThePageTakesALineOfItsOwn", "aWb\n", "a@0,0 W@0,14 b@0,28 |"},
};

// GoogleTest finds this by the type's namespace and shows the name in failures in place of the
// object's raw bytes.
void PrintTo(const LayoutCase& layoutCase, std::ostream* out) {
    *out << layoutCase.name;
}

class TextLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

// Two rows show how to check a position by hand. "aaaa......" is 4 x 10 + 6 x 1 = 46 wide, so the
// stop at 48 is two units ahead and is taken; a seventh dot makes it 47, and the pen goes on to
// 96.
TEST_P(TextLayoutCases, LaysOutAsTheRulesSay) {
    PrintRecord record;
    FakePrintSurface surface(record);
    TextLayout layout(surface, [] {});
    layout.write(GetParam().text);
    // The last page is ended by finish, which is why even the empty text expects one "|".
    layout.finish();
    EXPECT_EQ(record.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, TextLayoutCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tells whether a run starts and ends on character borders, stepping from lead byte to lead byte.
// It does not check the bytes in between; an empty run counts as complete.
bool isCompleteUtf8(const std::string& run) {
    std::size_t i = 0;
    while (i < run.size()) {
        const auto lead = static_cast<unsigned char>(run[i]);
        // The lead byte gives the length: 0xC3 opens two bytes, 0xE2 three.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // A continuation byte in the lead's place means that the run begins inside a character.
        if (lead >= 0x80 && lead < 0xC0) return false;
        // The run ends before its last character does.
        if (i + length > run.size()) return false;
        i += length;
    }
    return true;
}

// Text arrives in writes that end inside characters and outgrows what the
// layout collects before drawing: it still makes one printed line of
// whole characters, each piece continuing where the one before ended.
TEST(TextLayout, PiecesOfOneLineContinueOnTheSameLineWithCharactersWhole) {
    std::string text;
    while (text.size() < 3 * TextLayout::kPendingLimit) text += "ab\xC3\xA9\xE2\x82\xAC";
    PrintRecord record;
    // The page is this wide so that the whole text stays on one line and each run is expected at y
    // 0.
    FakePrintSurface surface(record, 1'000'000, 1000);
    TextLayout layout(surface, [] {});
    for (std::size_t at = 0; at < text.size(); at += 7) layout.write(text.substr(at, 7));
    layout.finish();

    // With a single run the checks below would prove nothing about how pieces join.
    ASSERT_GT(record.runs.size(), 1u);
    std::string drawn;
    int expectedX = 0;
    std::string expectedLog;
    for (const std::string& run : record.runs) {
        EXPECT_TRUE(isCompleteUtf8(run));
        drawn += run;
        expectedLog += run + "@" + std::to_string(expectedX) + ",0 ";
        // The next run must start where this one ended: after a first run 50 wide, at x 50.
        expectedX += surface.measure(run).width;
    }
    EXPECT_EQ(drawn, text);
    EXPECT_EQ(record.log, expectedLog + "|");
}

TEST(TextLayout, CallsBackAfterEachLineAndPage) {
    PrintRecord record;
    FakePrintSurface surface(record);
    int calls = 0;
    TextLayout layout(surface, [&] { ++calls; });
    layout.write("a\nb\n\f");
    // Two line ends and one form feed make three. The count is checked before finish, so calls
    // made there do not matter.
    EXPECT_EQ(calls, 3);
    layout.finish();
}

}  // namespace
}  // namespace platform
