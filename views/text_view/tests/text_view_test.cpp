#include "views/text_view/text_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextLayout>
#include <string>

#include "views/text_view/text_box_lines.h"

namespace {

// A shown box of the main window's size holding `text`.
struct ShownBox {
    views::TextView view;
    explicit ShownBox(const std::string& text) {
        view.resize(400, 171);
        views::setBoxText(&view, text);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QString top() { return view.piecesInView().value(0); }
};

std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST(TextView, BlocksPutOnTopStayInOrderEachEndingItsLastLine) {
    views::TextView box;
    box.resize(400, 171);
    views::insertBoxTextAtTop(&box, "first\n");
    views::insertBoxTextAtTop(&box, "");
    views::insertBoxTextAtTop(&box, "second\nline\n");
    EXPECT_EQ(box.toPlainText(), "second\nline\nfirst\n");
    views::insertBoxTextAtTop(&box, "third, ");  // a block without a last line break
    EXPECT_EQ(box.toPlainText(), "third, \nsecond\nline\nfirst\n");
    EXPECT_EQ(views::displayedLineCount(&box), 4);
    EXPECT_EQ(views::displayedLine(&box, 3), "first");

    // A selection keeps to its text when lines come above it.
    box.selectAll();
    views::insertBoxTextAtTop(&box, "fourth\n");
    EXPECT_EQ(box.selectedText(), "third, \nsecond\nline\nfirst\n");
}

// The alert reads the newest block's lines in place, where they lie in one part.
TEST(TextView, LinesOfOnePartAreReadInPlaceAndThoseOfTwoAreNot) {
    views::TextView box;
    views::setBoxText(&box, numberedLines(10000));  // too large to be joined with what comes on top
    views::insertBoxTextAtTop(&box, "top 1\r\ntop 2\n");
    EXPECT_EQ(box.linesBytes(0, 2), "top 1\ntop 2");
    EXPECT_EQ(box.linesBytes(3, 2), "line 1\nline 2");
    EXPECT_EQ(box.linesBytes(5, 0), "");
    EXPECT_EQ(box.linesBytes(1, 2), std::nullopt);
}

// Rows laid out for a text replaced, or for a part joined into a new one,
// are not kept: one alert after another they would only take room.
TEST(TextView, LinesOfTextsNoLongerHeldAreNotKeptLaidOut) {
    ShownBox box(numberedLines(40));
    const int shown = static_cast<int>(box.view.piecesInView().size());
    ASSERT_GT(shown, 3);
    for (int i = 0; i < 100; ++i) {
        if (i % 2) {
            views::insertBoxTextAtTop(&box.view, "block " + std::to_string(i) + "\nits line\n");
        } else {
            views::setBoxText(&box.view, numberedLines(40 + i));
        }
        ASSERT_FALSE(box.view.piecesInView().isEmpty());
        // The lines in view and a page either side, as the scroll bar and the end need.
        EXPECT_LE(box.view.linesKept(), static_cast<std::size_t>(4 * shown)) << "after step " << i;
    }
}

TEST(TextView, SelectAllAndCopyGiveTheTextWithLineFeedsAndBadBytesReplaced) {
    ShownBox box("_____\r\nKaλη\xFFμέρα\rx\r\n");
    QTest::keyClick(&box.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("_____\nKaλη\uFFFDμέρα\nx\n"));
}

TEST(TextView, DraggingTheMouseSelectsFromWhereItWasPressed) {
    ShownBox box("alpha beta\r\ngamma delta\r\n");
    QWidget* area = box.view.viewport();
    const int row = QFontMetrics(box.view.font()).height();
    // From inside the first line to the end of the second (far right of it).
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(4 + QFontMetrics(box.view.font()).horizontalAdvance("alpha "), 4 + row / 2));
    QTest::mouseMove(area, QPoint(390, 4 + row + row / 2));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(390, 4 + row + row / 2));
    EXPECT_EQ(box.view.selectedText(), "beta\ngamma delta");
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(6, 4 + row + row / 2));
    EXPECT_EQ(box.view.selectedText(), "gamma");
}

// Rows are displayed lines: the caret moves by them, also inside one line
// wrapped into many, and the view follows it once it leaves the page; the
// wheel moves by rows, the scroll bar by whole lines.
TEST(TextView, TheCaretWheelAndScrollBarMoveTheShownRows) {
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "word" + std::to_string(i) + " ";
    ShownBox box(wide + "\r\n" + numberedLines(200) + "the end");
    const QStringList first = box.view.piecesInView();
    ASSERT_GT(first.size(), 4);
    ASSERT_TRUE(first[1].startsWith("word")) << "the wide line is not wrapped";

    QTest::keyClick(&box.view, Qt::Key_Down);
    EXPECT_EQ(box.view.caret().line, 0) << "Down left the wrapped line";
    EXPECT_EQ(box.view.rowBounds(box.view.caret()).first, first[0].size());
    EXPECT_EQ(box.top(), first[0]) << "the view moved while the caret was in it";
    for (int i = 1; i < first.size(); ++i) QTest::keyClick(&box.view, Qt::Key_Down);
    EXPECT_EQ(box.top(), first[1]) << "the caret's row one below the page is not shown";
    QTest::keyClick(&box.view, Qt::Key_Up);
    EXPECT_EQ(box.top(), first[1]);
    QTest::keyClick(&box.view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box.top(), first[0]);
    QTest::keyClick(&box.view, Qt::Key_PageDown);
    // The page shown was left whole: the first row below it comes to the top.
    EXPECT_EQ(box.top().toStdString(), views::displayedLine(&box.view, static_cast<int>(first.size())));
    QTest::keyClick(&box.view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box.view.piecesInView().back(), "the end");
    QTest::keyClick(&box.view, Qt::Key_Down);  // nothing lies past the end
    EXPECT_EQ(box.view.piecesInView().back(), "the end");
    EXPECT_EQ(box.view.caret(), (views::TextView::Point{201, 7}));
    QTest::keyClick(&box.view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(box.top(), first[0]);

    QWheelEvent notch(QPointF(50, 50), box.view.mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.view.viewport(), &notch);
    EXPECT_EQ(box.top(), first.value(QApplication::wheelScrollLines()));

    box.view.verticalScrollBar()->setValue(10);  // the wide line, then "line 0" to "line 8"
    EXPECT_EQ(box.top(), "line 9");
    box.view.verticalScrollBar()->setValue(box.view.verticalScrollBar()->maximum());
    EXPECT_EQ(box.view.piecesInView().back(), "the end");
}

// Shift extends the selection from where the caret was as each key moves
// it; a move without Shift ends the selection. Left and Right go by
// character, with Ctrl by word, across line ends.
TEST(TextView, ShiftWithTheCaretKeysSelectsPartOfTheText) {
    ShownBox box("alpha beta\r\ngamma delta\r\nepsilon");
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString selected;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::ShiftModifier, "a"},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, "alpha "},
        {Qt::Key_End, Qt::ShiftModifier, "alpha beta"},
        {Qt::Key_Right, Qt::ShiftModifier, "alpha beta\n"},
        {Qt::Key_Down, Qt::ShiftModifier, "alpha beta\ngamma delta\n"},
        {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, "alpha beta\ngamma delta"},
        {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, "alpha beta\ngamma "},
        {Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier, ""},
        {Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier, "alpha beta\ngamma delta\nepsilon"},
    };
    for (const Step& step : steps) {
        QTest::keyClick(&box.view, step.key, step.modifiers);
        EXPECT_EQ(box.view.selectedText(), step.selected) << "after key " << step.key;
    }
    QTest::keyClick(&box.view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&box.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha beta\ngamma delta\nepsilo");
    QTest::keyClick(&box.view, Qt::Key_Left);
    EXPECT_FALSE(box.view.hasSelection());
    EXPECT_EQ(box.view.caret(), (views::TextView::Point{2, 5}));
}

// A long line is laid out a stretch at a time; its pieces are those a
// layout of the whole line makes, whichever way it wraps.
TEST(TextView, ALongLineBreaksAsIfLaidOutWhole) {
    std::string words;
    for (int i = 0; words.size() < 100 * 1024; ++i) words += "word" + std::to_string(i % 997) + " ";
    std::string letters;
    for (int i = 0; i < 100 * 1024; ++i) letters += static_cast<char>('a' + i % 26);
    for (const std::string& line : {words, letters}) {
        views::TextView box;
        box.resize(400, 171);
        views::setBoxText(&box, line);
        box.settleWidth();
        const QString text = QString::fromStdString(line);
        QTextLayout whole(text, box.font(), box.viewport());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        whole.setTextOption(option);
        std::vector<int> expected;
        whole.beginLayout();
        for (QTextLine row = whole.createLine(); row.isValid(); row = whole.createLine()) {
            row.setLineWidth(box.viewport()->width() - 8);
            expected.push_back(row.textStart());
        }
        whole.endLayout();
        EXPECT_GT(expected.size(), 100u);
        EXPECT_EQ(*box.pieceStarts(0), expected) << line.substr(0, 10);
    }
}

}  // namespace

namespace {

// Columns of the view's picture holding the text's colour in the first row,
// right of the first character.
int textColouredColumnsAfterFirstCharacter(views::TextView& view) {
    const QImage picture = view.viewport()->grab().toImage();
    const QColor text = view.viewport()->palette().color(QPalette::Text);
    const int row = QFontMetrics(view.font()).height();
    const int firstAdvance = QFontMetrics(view.font()).horizontalAdvance("i");
    int columns = 0;
    for (int x = 4 + firstAdvance - 1; x <= 4 + firstAdvance + 2; ++x) {
        int inked = 0;
        for (int y = 4; y < 4 + row; ++y) inked += picture.pixelColor(x, y) == text ? 1 : 0;
        if (inked >= row * 3 / 4) ++columns;  // a stroke the height of the row
    }
    return columns;
}

}  // namespace

// The caret shows where the keyboard works, and only while the view has focus.
TEST(TextView, TheCaretShowsOnlyWhileTheViewHasFocus) {
    ShownBox box("i   \r\n");
    box.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box.view));
    box.view.setFocus();
    QTest::keyClick(&box.view, Qt::Key_Right);  // after the "i"
    EXPECT_GE(textColouredColumnsAfterFirstCharacter(box.view), 1) << "no caret after the first character";
    box.view.clearFocus();
    EXPECT_EQ(textColouredColumnsAfterFirstCharacter(box.view), 0) << "a caret without focus";
}

namespace {

// The caret's blink paints its row alone, from what the last paint laid
// out: an idle box with focus lays out no text.
TEST(TextView, TheCaretBlinksWithoutLayingTextOutAgain) {
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(60);
    {
        ShownBox box(numberedLines(50));
        box.view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box.view));
        box.view.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.view.paintCounts().caretRowRepaints >= 1; }, 10000));
        const auto before = box.view.paintCounts();
        EXPECT_GT(before.rowsLaidOut, 0u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.view.paintCounts().caretRowRepaints >= before.caretRowRepaints + 4; }, 10000));
        EXPECT_EQ(box.view.paintCounts().rowsLaidOut, before.rowsLaidOut);

        // Anything else shown anew is laid out again.
        QTest::keyClick(&box.view, Qt::Key_Down);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.view.paintCounts().rowsLaidOut > before.rowsLaidOut; }, 10000));
    }
    hints->setCursorFlashTime(flashTime);
}

}  // namespace
