#include "views/text_view/scroll_to_end.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_view.h"

namespace {

// True when the box shows the text's last line (the empty one after a
// last line break aside) at the bottom of what it shows.
bool endInView(views::TextView& box) {
    const QStringList shown = box.piecesInView();
    return !shown.isEmpty() && shown.back() == "the end";
}

struct ScrollCase {
    const char* name;
    std::string text;
};

TEST(ScrollToEnd, BringsTheEndIntoViewFromAnyPosition) {
    std::string manyLines, longLines;
    for (int i = 0; i < 5000; ++i) manyLines += "line " + std::to_string(i) + "\r\n";
    manyLines += "the end";
    for (int i = 0; i < 300; ++i)
        longLines += std::string(30, 'w') + " " + std::string(400, 'y') + "\r\n";
    longLines += "the end";
    const ScrollCase cases[] = {
        {"many short lines", manyLines},
        {"lines wider than the box", longLines},
        {"short text", "one\r\nthe end"},
    };
    for (const auto& c : cases) {
        views::TextView box;
        box.resize(400, 400);
        views::setBoxText(&box, c.text);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.selectAll();
        const QString selected = box.selectedText();
        for (int start : {0, box.verticalScrollBar()->maximum() / 2}) {
            box.verticalScrollBar()->setValue(start);
            views::scrollToEnd(&box);
            QCoreApplication::processEvents();
            EXPECT_TRUE(endInView(box)) << c.name << " from " << start;
        }
        EXPECT_EQ(box.selectedText(), selected) << "the selection changed";
        if (std::string(c.name) == "short text") {
            EXPECT_EQ(box.verticalScrollBar()->value(), 0) << "a short text scrolled";
        }
    }
}

TEST(ScrollToEnd, WorksOnAHiddenBoxBeforeItIsShown) {
    views::TextView box;
    box.resize(400, 400);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\r\n";
    views::setBoxText(&box, text + "the end");
    views::scrollToEnd(&box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(endInView(box));

    // A new text keeps the view and the caret at the end: the keyboard goes
    // on from what is shown, not from the top.
    views::setBoxText(&box, text + "one line more\r\nthe end");
    EXPECT_TRUE(endInView(box));
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.caret().line, 3000) << "the caret was not at the end";
    EXPECT_TRUE(endInView(box)) << "a key moved the view away from the caret's place";
}

}  // namespace
