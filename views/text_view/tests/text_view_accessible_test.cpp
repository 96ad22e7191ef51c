/*
 * Checks that positions in a text view mean the same to a screen reader as to the view. The first
 * test maps offsets to lines and columns with no widget involved. The fixture's tests show a real
 * view, ask Qt for its accessible interface and compare the answers with the view's own caret,
 * selection and text. The last test does so for a view never shown, first empty and then ending in
 * a line break.
 */
#include "views/text_view/text_view_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <string>
#include <vector>

#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_offsets.h"
#include "views/text_view/text_view.h"

namespace {

// Offsets count 16-bit characters as the converter makes them: two for a
// character past U+FFFF, one U+FFFD for each bad byte it replaces.
TEST(TextOffsets, CountSixteenBitCharactersOverLinesJoinedByLineFeeds) {
    // The second line is three units long, as the emoji takes a surrogate pair; in the last, the
    // lone byte FF becomes one U+FFFD, so it is three as well.
    const std::vector<std::string> lines{"ab", "λ😀", "", "x\xFFy"};
    std::size_t next = 0;
    // Each call hands out the next line, so the constructor must ask exactly four times and in
    // order.
    const views::TextOffsets offsets(4, [&] { return std::string_view(lines[next++]); });
    EXPECT_EQ(offsets.characterCount(), 2 + 1 + 3 + 1 + 0 + 1 + 3);
    struct Case {
        qsizetype offset;
        int line, column;
    };
    // The lines start at 0, 3, 7 and 8. Offset 2 is the line feed after "ab" and counts as that
    // line's end, while 99 and -5 are clamped to the text's two ends.
    for (const Case& c : {Case{0, 0, 0}, Case{2, 0, 2}, Case{3, 1, 0}, Case{6, 1, 3}, Case{7, 2, 0},
                          Case{8, 3, 0}, Case{11, 3, 3}, Case{99, 3, 3}, Case{-5, 0, 0}}) {
        const auto place = offsets.placeOf(c.offset);
        EXPECT_EQ(place.line, c.line) << "offset " << c.offset;
        EXPECT_EQ(place.column, c.column) << "offset " << c.offset;
    }
}

class TextViewAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 171);
        views::setBoxText(&view, "alpha beta. Gamma delta\r\nsecond line\r\nthird");
        view.show();
        // A fatal failure here or below makes the framework skip the test body, so the tests use
        // both pointers unchecked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        accessible = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(accessible, nullptr);
        text = accessible->textInterface();
        ASSERT_NE(text, nullptr) << "the view offers no text to screen readers";
    }
    views::TextView view;
    // Qt keeps and frees the interface, so the fixture must not delete it.
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* text = nullptr;
};

TEST_F(TextViewAccessibleTest, ReadsTheWholeTextAndItsPartsAtAnOffset) {
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_TRUE(accessible->state().multiLine);
    const QString whole = "alpha beta. Gamma delta\nsecond line\nthird";
    EXPECT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    // The end offset is exclusive: 6 to 30 is 24 characters, and the line feed at 23 counts as one
    // of them.
    EXPECT_EQ(text->text(6, 30), whole.mid(6, 24));

    struct Case {
        QAccessible::TextBoundaryType boundary;
        int offset;
        QString at, before, after;
    };
    // Spaces and full stops are segments of their own between words. A paragraph includes its line
    // feed, but a sentence stops before it.
    const Case cases[] = {
        {QAccessible::CharBoundary, 1, "l", "a", "p"},
        {QAccessible::WordBoundary, 7, "beta", " ", "."},
        {QAccessible::SentenceBoundary, 14, "Gamma delta", "alpha beta. ", "\n"},
        {QAccessible::ParagraphBoundary, 26, "second line\n", "alpha beta. Gamma delta\n", "third"},
        {QAccessible::LineBoundary, 40, "third", "second line\n", ""},
    };
    for (const Case& c : cases) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(c.offset, c.boundary, &start, &end), c.at) << "boundary " << c.boundary;
        // The reported range must cut the same string out of the whole text, so offsets left at -1
        // fail here.
        EXPECT_EQ(whole.mid(start, end - start), c.at);
        EXPECT_EQ(text->textBeforeOffset(c.offset, c.boundary, &start, &end), c.before) << "boundary " << c.boundary;
        EXPECT_EQ(text->textAfterOffset(c.offset, c.boundary, &start, &end), c.after) << "boundary " << c.boundary;
    }
}

TEST_F(TextViewAccessibleTest, TheCaretAndSelectionAreSharedBothWays) {
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    // The first line has 23 characters and a line feed, so the second starts at 24.
    EXPECT_EQ(text->cursorPosition(), 24);

    text->setSelection(0, 24, 30);
    EXPECT_EQ(view.selectedText(), "second");
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(24, 30));
    EXPECT_EQ(text->selectionCount(), 1);
    text->removeSelection(0);
    EXPECT_FALSE(view.hasSelection());

    // Where a character shows and which character shows there agree.
    const QRect rect = text->characterRect(27);
    ASSERT_FALSE(rect.isEmpty());
    // A quarter of the width left of the centre stays in the character's left half, where the
    // nearest gap between characters is also 27, not 28.
    EXPECT_EQ(text->offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), 27);
}

}  // namespace

// The empty line a view shows when empty, or after a last line break, is
// counted as screen readers see it, though no part of the text holds it.
TEST(TextViewAccessibleOffsets, CountTheEmptyLineOfAnEmptyViewAndAfterALastLineBreak) {
    views::TextView view;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 0);
    views::setBoxText(&view, "one\r\ntwo\r\n");
    // Two words of three characters and two line feeds; the empty third line adds nothing.
    EXPECT_EQ(text->characterCount(), 8);
    EXPECT_EQ(text->text(0, 8), "one\ntwo\n");
}
