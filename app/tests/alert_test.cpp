#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>

#include "app/tests/contrast.h"
#include "app/tests/program_windows.h"
#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_view.h"

namespace {

const QColor kYellow(255, 255, 0);

class Alert : public ProgramWindows {
protected:
    // The main text box's lines as it displays (and prints) them, each ended.
    QString mainText() const {
        QString text;
        views::TextView* box = main_->alertTextBox();
        // Counts lines as laid out, so a wrapped line gives several, and an unended last line
        // comes back with a line break: "b" reads as "b\n".
        for (int i = 0; i < views::displayedLineCount(box); ++i)
            text += QString::fromStdString(views::displayedLine(box, i)) + "\n";
        return text;
    }
    QString listText() const { return list_->messagesBox()->toPlainText(); }
    QColor mainColour() const {
        return main_->alertTextBox()->viewport()->palette().color(QPalette::Base);
    }
};

// One first response and the text expected in both boxes. The main box gets what follows the last
// separator, or the whole text if there is none; the list gets the whole response with its line
// breaks turned into \n. Broken UTF-8 leaves both empty.
struct ResponseCase {
    const char* name;
    std::string response;
    QString copied;  // what the main text box holds afterwards
    QString list;
};

TEST_F(Alert, ACaseTableOfFirstResponses) {
    const ResponseCase cases[] = {
        {"blocks", "old\r\n_____\r\nnew 1\r\nnew 2\r\n", "new 1\nnew 2\n",
         "old\n_____\nnew 1\nnew 2\n"},
        {"no separator", "a\r\nb", "a\nb\n", "a\nb"},
        {"separator last", "a\r\n_____ 12:00\r\n", "", "a\n_____ 12:00\n"},
        {"four underscores are text", "_____\r\n____\r\nx", "____\nx\n", "_____\n____\nx"},
        {"two line breaks at the end", "_____\r\nx\r\n\r\n", "x\n\n", "_____\nx\n\n"},
        {"lone CR and LF", "a\r_____\nb\rc", "b\nc\n", "a\n_____\nb\nc"},
        {"a cut-off sequence", "_____\r\nx \xCE", "x \uFFFD\n", "_____\nx \uFFFD"},
        {"an overlong line feed", "a\r\n_____\r\nb\xC0\x8A_____", "b\uFFFD\uFFFD_____\n",
         "a\n_____\nb\uFFFD\uFFFD_____"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        respond(c.response);
        EXPECT_EQ(mainText(), c.copied) << c.name;
        EXPECT_EQ(listText(), c.list) << c.name;
        EXPECT_EQ(mainColour(), kYellow) << c.name;
        EXPECT_TRUE(main_->isVisible()) << c.name;
    }
}

TEST_F(Alert, EachNewBlockGoesOnTopAndTheOlderOnesStay) {
    respond("_____\r\nfirst");
    respond("_____\r\nfirsT");  // same length: no change
    // The second response is as long as the first, 12 bytes, so it passes for unchanged: the
    // yellow goes and the text stays.
    EXPECT_EQ(mainColour(), QApplication::palette().color(QPalette::Base));
    respond("_____\r\n2nd");
    EXPECT_EQ(mainText(), "2nd\nfirst\n") << "the newest block goes on top";
    // This response repeats "2nd", yet only the block after its last separator is added, so "2nd"
    // is not doubled. The list, by contrast, is replaced and no longer holds "first".
    respond("_____\r\n2nd\r\n_____\r\nthird");
    EXPECT_EQ(mainText(), "third\n2nd\nfirst\n");
    EXPECT_EQ(listText(), "_____\n2nd\n_____\nthird");
}

// Blocks that came in between two polls each go on top of the box, the
// newest first, as they would have from alerts of their own.
TEST_F(Alert, BlocksAddedInOnePollAllGoOnTopNewestFirst) {
    respond("_____\r\nfirst\r\n");
    respond("_____\r\nfirst\r\n_____\r\nsecond\r\n_____\r\nthird a\r\nthird b\r\n");
    EXPECT_EQ(mainText(), "third a\nthird b\nsecond\nfirst\n");
    respond("_____\r\nFirst\r\n_____\r\nsecond\r\n_____\r\nthird a\r\nthird b\r\n_____\r\n4\r\n5\r\n");
    EXPECT_EQ(mainText(), "4\n5\nthird a\nthird b\nsecond\nfirst\n")
        << "a history that changed before its end shows its last block";
}

// However the window was left (scrolled to its end, closed), each alert
// shows the newest block's first line at the top of the box, also when the
// block alone is taller than the box.
TEST_F(Alert, TheNewestBlocksFirstLineIsInViewAfterEveryAlert) {
    const auto block = [](const std::string& name, int lines) {
        std::string text = "_____\r\n";
        for (int i = 1; i <= lines; ++i) text += name + " line " + std::to_string(i) + "\r\n";
        return text;
    };
    // The history only grows, as each response carries the earlier blocks too. Round 0 sends the
    // 30-line block alone; round 1 appends the four lines of "Alpha", and so on to "Foxtrot" in
    // round 6.
    std::string history = block("Tall", 30);
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
    for (int alert = 0; alert <= 6; ++alert) {
        if (alert > 0) history += block(names[alert - 1], 4);
        respond(history);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        const std::string first = alert == 0 ? "Tall line 1" : std::string(names[alert - 1]) + " line 1";
        // value(0) gives an empty string for an empty list, so a box with nothing in view fails
        // the comparison instead of stopping the program.
        EXPECT_EQ(main_->alertTextBox()->piecesInView().value(0).toStdString(), first);
        // The user reads on to the end, then closes the window.
        QTest::keyClick(main_->alertTextBox(), Qt::Key_End, Qt::ControlModifier);
        main_->close();
        ASSERT_FALSE(main_->isVisible());
    }
}

// Under any theme, light, dark or high-contrast, the alert's text is drawn
// dark on the yellow, at a contrast of 7 or more; once the highlight goes,
// the theme's colours come back.
TEST_F(Alert, TheAlertTextStaysReadableOnYellowUnderEveryTheme) {
    struct Theme {
        const char* name;
        QColor base, text;
    };
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette original = QApplication::palette();
    const Theme themes[] = {
        {"light", original.color(QPalette::Base), original.color(QPalette::Text)},
        {"dark", QColor(0x2d, 0x2d, 0x2d), QColor(0xf2, 0xf2, 0xc8)},
        {"high contrast dark", Qt::black, Qt::white},
        {"high contrast light", Qt::white, Qt::black},
        {"yellow text", Qt::black, QColor(0xff, 0xff, 0x00)},
    };
    for (const Theme& theme : themes) {
        // The old windows go before the palette changes and new ones come after it, so they start
        // out under the theme being tested.
        TearDown();
        QPalette palette = original;
        palette.setColor(QPalette::Base, theme.base);
        palette.setColor(QPalette::Text, theme.text);
        QApplication::setPalette(palette);
        SetUp();
        respond("_____\r\nWWWW MMMM ####");
        const QImage shown = main_->alertTextBox()->viewport()->grab().toImage();
        // Starts at the yellow itself: if no darker pixel is found, yellow is compared with yellow
        // and the check fails.
        QColor darkest = kYellow;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (luminance(shown.pixelColor(x, y)) < luminance(darkest)) darkest = shown.pixelColor(x, y);
        EXPECT_GE(contrast(darkest, kYellow), 7.0) << theme.name << ": " << darkest.name().toStdString();
        respond("_____\r\nWWWW MMMM ####");  // unchanged: the highlight goes
        const QPalette area = main_->alertTextBox()->viewport()->palette();
        EXPECT_EQ(area.color(QPalette::Base), theme.base) << theme.name;
        EXPECT_EQ(area.color(QPalette::Text), theme.text) << theme.name;
    }
    QApplication::setPalette(original);
}

TEST_F(Alert, AWideLineArrivesInThePiecesTheListShows) {
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "word" + std::to_string(i) + " ";
    respond("_____\r\n" + wide);
    // Skips the empty part after the last line break, which mainText() adds to each line.
    const QStringList lines = mainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1) << "the line was not broken as the list shows it";
    // Joining with nothing between the pieces shows that wrapping drops no character, not even the
    // space at a break.
    EXPECT_EQ(lines.join(""), QString::fromStdString(wide));
}

TEST_F(Alert, ShowsTheWindowCentredAndKeptAbove) {
    respond("_____\r\nhello");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    EXPECT_TRUE(main_->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QRect outer = main_->frameGeometry();
    // Centred with its frame on the full screen size, not on the area left free by panels. The
    // halves are whole-number divisions, so an odd remainder is rounded.
    EXPECT_EQ(outer.topLeft(),
              QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
}

}  // namespace
