#include "views/find/find_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <string>

#include "views/message_list_window.h"
#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_view.h"

namespace {

// The message list, shown and active, holding `text`.
struct ShownList {
    views::MessageListWindow window;
    explicit ShownList(const std::string& text) {
        views::setBoxText(window.messagesBox(), text);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    views::FindBar* bar() { return window.findBar(); }
    views::TextView* view() { return window.messagesBox(); }
    QString count() { return bar()->countLabel()->text(); }
    // Waits until the count reads `text`.
    bool countReads(const QString& text) {
        return QTest::qWaitFor([&] { return count() == text; }, 10000);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

std::string history() {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "_____\r\nblock " + std::to_string(i) + (i % 40 == 5 ? " with a Needle in it" : "") + "\r\n";
    }
    return text;
}

// Keyboard only: Ctrl+F opens the bar with the focus in its field; typing
// goes to the first match from the caret; Enter and F3 go on, Shift+F3 and
// Shift+Enter back, round past the ends; Escape closes the bar, then the
// window.
TEST(FindBar, TheKeysFindStepAndClose) {
    ShownList list(history());
    list.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(list.bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list.bar()->field());
    EXPECT_EQ(list.bar()->field()->accessibleName(), "Find");

    QTest::keyClicks(list.bar()->field(), "needle");
    ASSERT_TRUE(list.countReads("1 of 3 matches"));
    EXPECT_EQ(list.view()->selectedText(), "Needle");
    EXPECT_EQ(list.view()->caret(), (views::TextPoint{11, 21}));
    EXPECT_EQ(list.view()->marked().size(), 3u);
    EXPECT_EQ(list.bar()->field()->accessibleDescription(), "1 of 3 matches");

    list.press(Qt::Key_Return);
    EXPECT_EQ(list.count(), "2 of 3 matches");
    EXPECT_EQ(list.view()->caret().line, 91);
    list.press(Qt::Key_F3);
    EXPECT_EQ(list.count(), "3 of 3 matches");
    EXPECT_EQ(list.view()->caret().line, 171);
    list.press(Qt::Key_F3);
    EXPECT_EQ(list.count(), "1 of 3 matches");
    list.press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(list.count(), "3 of 3 matches");
    list.press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(list.count(), "2 of 3 matches");
    list.bar()->previousButton()->click();
    EXPECT_EQ(list.count(), "1 of 3 matches");

    // Case matters once asked: no "needle" is small.
    list.bar()->caseButton()->click();
    ASSERT_TRUE(list.countReads("No matches"));
    EXPECT_TRUE(list.view()->marked().empty());
    list.bar()->caseButton()->click();
    ASSERT_TRUE(list.countReads("1 of 3 matches"));

    list.press(Qt::Key_Escape);
    EXPECT_FALSE(list.bar()->isVisible());
    EXPECT_TRUE(list.window.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list.view());
    EXPECT_TRUE(list.view()->marked().empty());
    EXPECT_EQ(list.view()->selectedText(), "Needle");  // the match found stays selected
    list.press(Qt::Key_Escape);
    EXPECT_FALSE(list.window.isVisible());
}

// The text's menu offers find where a bar takes it up, and opens the bar.
TEST(FindBar, TheTextsMenuOpensTheBar) {
    ShownList list(history());
    list.view()->setFocus();
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) entries << action->text();
        }
        // The last entry, by keyboard.
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    list.press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(entries, QStringList({"&Copy", "Select All", "&Find..."}));
    EXPECT_TRUE(list.bar()->isVisible());
    // The window's focus is in the field (the offscreen platform gives the
    // window no activation back once the menu closes).
    EXPECT_EQ(list.window.focusWidget(), list.bar()->field());

    // A view that nothing finds in keeps the menu it had.
    views::TextView plain;
    QStringList plainEntries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) plainEntries << action->text();
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(plain.viewport(), &event);
    EXPECT_EQ(plainEntries, QStringList({"&Copy", "Select All"}));
}

// A match that runs from one row of a wrapped line into the next is selected
// and shown across both.
TEST(FindBar, AMatchAcrossAWrappedRowShowsInBothRows) {
    std::string line;
    for (int i = 0; i < 60; ++i) line += "word" + std::to_string(i) + " ";
    ShownList list(line);
    const auto starts = list.view()->pieceStarts(0);
    ASSERT_GT(starts->size(), 2u);
    const QString text = list.view()->lineText(0);
    // The last word of the first row and the first of the second.
    const int breakAt = (*starts)[1];
    const int from = static_cast<int>(text.lastIndexOf(' ', breakAt - 2)) + 1;
    const int to = static_cast<int>(text.indexOf(' ', breakAt));
    const QString needle = text.mid(from, to - from);

    list.bar()->open();
    list.bar()->field()->setText(needle);
    ASSERT_TRUE(list.countReads("1 of 1 match"));
    EXPECT_EQ(list.view()->selectedText(), needle);
    const QImage shown = list.view()->viewport()->grab().toImage();
    const QColor highlight = list.view()->palette().color(QPalette::Highlight);
    const int rowHeight = QFontMetrics(list.view()->font()).height();
    const auto highlightedInRow = [&](int row) {
        for (int y = 4 + row * rowHeight + 1; y < 4 + (row + 1) * rowHeight - 1; ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixelColor(x, y) == highlight) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(highlightedInRow(0));
    EXPECT_TRUE(highlightedInRow(1));
    EXPECT_FALSE(highlightedInRow(2));
}

// A new text put in while the bar is open is searched afresh; the view stays
// where the new text put it.
TEST(FindBar, ANewTextIsSearchedAgainWithoutMovingTheView) {
    ShownList list(history());
    list.bar()->open();
    list.bar()->field()->setText("block 9");
    ASSERT_TRUE(list.countReads("1 of 11 matches"));
    views::setBoxText(list.view(), history() + "_____\r\nblock 9 again\r\n");
    ASSERT_TRUE(list.countReads("12 matches"));
    EXPECT_FALSE(list.view()->hasSelection());
    EXPECT_EQ(list.view()->marked().size(), 12u);
    list.press(Qt::Key_F3);
    EXPECT_EQ(list.count(), "1 of 12 matches");
}

}  // namespace
