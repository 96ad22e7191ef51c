/*
 * Checks on real QPlainTextEdit widgets that scrollToEnd brings the last character into view. One
 * test tries several kinds of text and starting positions on a shown box, the other scrolls while
 * the box is still hidden and looks after it is shown. Both wait for the window to be exposed
 * before they judge the position.
 */
#include "util/scroll_to_end.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "util/text_box_lines.h"

namespace {

// True when the text's last character is inside the visible part of the box.
bool endInView(QPlainTextEdit& box) {
    // A separate cursor on the document finds the end, so the box's own caret, which one test
    // compares, stays where it is.
    QTextCursor end(box.document());
    end.movePosition(QTextCursor::End);
    const QRect r = box.cursorRect(end);
    // cursorRect and the viewport's rectangle share the same coordinates. Testing the centre lets
    // a last line that is slightly clipped at the edge still count as visible.
    return box.viewport()->rect().contains(r.center());
}

struct ScrollCase {
    const char* name;
    std::string text;
};

TEST(ScrollToEnd, BringsTheEndIntoViewFromAnyPosition) {
    std::string manyLines, longLines;
    for (int i = 0; i < 5000; ++i) manyLines += "line " + std::to_string(i) + "\r\n";
    manyLines += "the end";
    // With wrapping on, each of these lines takes several rows in a box 400 pixels wide, so the
    // end lies much further down than the count of line breaks suggests.
    for (int i = 0; i < 300; ++i)
        longLines += std::string(30, 'w') + " " + std::string(400, 'y') + "\r\n";
    longLines += "the end";
    const ScrollCase cases[] = {
        {"many short lines", manyLines},
        {"lines wider than the box", longLines},
        {"short text", "one\r\ntwo"},
    };
    for (const auto& c : cases) {
        QPlainTextEdit box;
        box.setReadOnly(true);
        box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box.resize(400, 400);
        util::setBoxText(&box, c.text);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        const int caret = box.textCursor().position();
        // Both starting values are computed before the first pass, so the second start is half of
        // the range as it was before any scrolling.
        for (int start : {0, box.verticalScrollBar()->maximum() / 2}) {
            box.verticalScrollBar()->setValue(start);
            util::scrollToEnd(&box);
            // Pending layout and scroll events run first, so the check sees the settled position.
            QCoreApplication::processEvents();
            EXPECT_TRUE(endInView(box)) << c.name << " from " << start;
        }
        EXPECT_EQ(box.textCursor().position(), caret) << "the caret moved";
        // Two lines fit in the box, so there is nothing to scroll and the bar must stay at 0.
        if (std::string(c.name) == "short text") {
            EXPECT_EQ(box.verticalScrollBar()->value(), 0) << "a short text scrolled";
        }
    }
}

TEST(ScrollToEnd, WorksOnAHiddenBoxBeforeItIsShown) {
    QPlainTextEdit box;
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.resize(400, 400);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\r\n";
    util::setBoxText(&box, text + "the end");
    // The box has not been shown yet, so the scroll must work from a layout made while hidden and
    // must still hold once show has run.
    util::scrollToEnd(&box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(endInView(box));
}

}  // namespace
