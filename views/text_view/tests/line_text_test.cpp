// The text's line index against splitting the text line by line, over
// shapes that take each way a line is found: short lines read from the
// nearest kept start, long ones kept each, and runs of both side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/text_view/line_text.h"

namespace {

// A line feed ends a line rather than starting another, so "a\n" gives one line, "a\n\nb" gives
// "a", "" and "b", and an empty text gives none.
std::vector<std::string> splitAtLineFeeds(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t lineBreak = text.find('\n', from);
        lines.push_back(text.substr(from, lineBreak == std::string::npos ? std::string::npos : lineBreak - from));
        // Without this exit, npos + 1 would wrap to 0 and the loop would start over at the top of
        // the text forever.
        if (lineBreak == std::string::npos) break;
        from = lineBreak + 1;
    }
    return lines;
}

// Each line begins with its own number, so a line read from the wrong place differs from the one
// expected. The length leaves out the line break.
std::string linesOf(int count, std::size_t length, const std::string& end = "\n") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = std::to_string(i) + ":";
        line.resize(std::max(line.size(), length), 'x');
        text += line + end;
    }
    return text;
}

struct Shape {
    const char* name;
    std::string text;
};

std::vector<Shape> shapes() {
    // The counts sit around 16 and 17 lines. With their breaks, 16 lines of 129 characters take
    // 2080 bytes and 16 of 127 take 2048.
    return {
        {"short lines", linesOf(100, 20)},
        {"16 lines exactly", linesOf(16, 8)},
        {"17 lines, no last break", linesOf(17, 8).substr(0, linesOf(17, 8).size() - 1)},
        {"empty lines", std::string(40, '\n')},
        {"long lines", linesOf(40, 3000)},
        {"a run just over the reading bound", linesOf(16, 129) + linesOf(16, 127)},
        {"long and short runs in turn", linesOf(16, 10) + linesOf(5, 5000) + linesOf(30, 3) + linesOf(3, 70000)},
        {"one line of 100 KiB between short ones", linesOf(20, 4) + std::string(100 * 1024, 'y') + "\n" + linesOf(20, 4)},
    };
}

TEST(LineText, EveryLineAndEveryRunOfLinesReadsAsTheTextSplit) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const std::vector<std::string> expected = splitAtLineFeeds(shape.text);
        const views::LineText text = views::LineText::fromText(shape.text);
        // Stops here on a wrong count, since the loop below uses the text's own count to index the
        // expected lines.
        ASSERT_EQ(text.lineCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < text.lineCount(); ++i) ASSERT_EQ(text.line(i), expected[static_cast<std::size_t>(i)]) << i;

        const int lines = text.lineCount();
        for (const auto& [first, count] : std::vector<std::pair<int, int>>{
                 {0, 1}, {1, lines - 2}, {15, 2}, {16, 16}, {lines / 2, lines - lines / 2}, {lines - 1, 1}}) {
            // Short shapes can't hold every run: with 17 lines {15, 2} just fits, while {16, 16}
            // would need 32.
            if (first < 0 || count <= 0 || first + count > lines) continue;
            const views::LineText run = text.lines(first, count);
            const views::LineText copy = run.ownCopy();
            ASSERT_EQ(run.lineCount(), count);
            ASSERT_EQ(copy.lineCount(), count);
            ASSERT_EQ(copy.bytes(), run.bytes());
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(run.line(i), expected[static_cast<std::size_t>(first + i)]) << first << "+" << i;
                ASSERT_EQ(copy.line(i), expected[static_cast<std::size_t>(first + i)]) << first << "+" << i;
            }
        }
    }
}

TEST(LineText, EveryLineBreakBecomesALineFeed) {
    const views::LineText text = views::LineText::fromText(linesOf(20, 5, "\r\n") + "a\rb\r\rc");
    // CR LF counts as one break, giving 20 lines; "a", "b", the empty line between the two lone
    // CRs and "c" make 24.
    ASSERT_EQ(text.lineCount(), 24);
    EXPECT_EQ(text.line(19), "19:xx");
    EXPECT_EQ(text.line(20), "a");
    EXPECT_EQ(text.line(22), "");
    EXPECT_EQ(text.line(23), "c");
    EXPECT_EQ(text.bytes().find('\r'), std::string_view::npos);
}

// Lines put above join a text in its own bytes while nobody else holds
// them, and leave a text another holder reads as it was.
TEST(LineText, LinesPutAboveJoinInPlaceOnlyWhereNobodyElseReads) {
    const std::string below = linesOf(3, 20);
    views::LineText part = views::LineText::fromText(below);
    part = std::move(part).withLinesAbove(views::LineText::fromText("b"), 4096);  // no room: made anew
    // Taken after the first join, which made new bytes, so that the next join can be checked
    // against it.
    const char* const room = part.bytes().data();
    part = std::move(part).withLinesAbove(views::LineText::fromText("a\n"), 4096);
    EXPECT_EQ(part.bytes(), "a\nb\n" + below);
    EXPECT_EQ(part.lineCount(), 5);
    EXPECT_EQ(part.line(1), "b");
    // The same start address means the bytes were reused, with the older lines now two bytes
    // further on.
    EXPECT_EQ(part.bytes().data(), room);

    // A second holder of the same text: the next join must leave what it reads unchanged.
    const views::LineText held = part;
    const views::LineText joined = std::move(part).withLinesAbove(views::LineText::fromText(linesOf(40, 10)), 4096);
    EXPECT_EQ(held.bytes(), "a\nb\n" + below);
    EXPECT_EQ(held.line(4), "2:xxxxxxxxxxxxxxxxxx");
    ASSERT_EQ(joined.lineCount(), 45);
    EXPECT_EQ(joined.line(39), "39:xxxxxxx");
    EXPECT_EQ(joined.line(40), "a");
}

TEST(LineText, ReadingLinesInOrderGivesEachOnce) {
    // The last line has no break after it, and the reader must still give it before reporting the
    // end.
    const std::string source = linesOf(50, 3) + "last";
    const views::LineText text = views::LineText::fromText(source);
    views::LineReader reader(text);
    std::vector<std::string> read;
    while (!reader.atEnd()) read.emplace_back(reader.next());
    EXPECT_EQ(read, splitAtLineFeeds(source));
}

}  // namespace
