/*
 * Checks the main window as a user meets it: tray menu, fixed layout, closing, and finding text in
 * the alert box. The tests send key events to a real window and read back geometry, caret and
 * visibility. They share one window, so state carries over from test to test: the check for a
 * hidden window with an empty box has to run before the tests that show it and insert text, which
 * the order of declaration gives.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "app/application.h"
#include "views/find/find_bar.h"
#include "views/text_view/text_view.h"

namespace {

// One main window for the whole run, as in the program.
class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = new app::MainWindow; }
    static void TearDownTestSuite() { delete window; }
    static app::MainWindow* window;
};
app::MainWindow* MainWindowTest::window = nullptr;

TEST_F(MainWindowTest, TrayMenuHoldsItsFourEntriesInOrder) {
    QStringList captions;
    for (QAction* a : window->trayMenu()->actions()) {
        EXPECT_FALSE(a->isSeparator());
        captions << a->text();
    }
    EXPECT_EQ(captions, QStringList({"Messages list", "Settings", "About", "Exit"}));
    EXPECT_EQ(window->trayMenu()->defaultAction(), nullptr);
}

TEST_F(MainWindowTest, StartsHiddenAtTheTopLeftWithItsControls) {
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Veltrask - Morvane systems");
    EXPECT_EQ(window->size(), QSize(400, 200));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize it";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(window->buttonBar()->geometry(), QRect(0, 0, 400, 29));
    EXPECT_EQ(window->printButton()->geometry(), QRect(4, 4, 21, 21));
    EXPECT_EQ(window->printButton()->toolTip(), QString::fromUtf8("Εκτύπωση"));
    EXPECT_EQ(window->alertTextBox()->geometry(), QRect(0, 29, 400, 171));
    EXPECT_TRUE(window->alertTextBox()->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, KnowsTheDirectoryItRunsFrom) {
    const std::string dir = window->applicationDirectory();
    ASSERT_FALSE(dir.empty());
    // The trailing slash matters to callers: the next check appends a file name straight to the
    // directory.
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(dir + "app_ui_tests"));
}

TEST_F(MainWindowTest, ClosingWithoutExitOnlyHides) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // close() returns false because the close event is not accepted, yet the window must be off
    // the screen afterwards.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->exitChosen());
}

// The alert box finds as the message list does: its bar takes the box's
// bottom while open, and Escape closes the bar before the window.
TEST_F(MainWindowTest, FindsInTheAlertBoxAndEscapeClosesTheBarFirst) {
    window->alertTextBox()->insertAtTop(views::LineText::fromText("_____\nfirst alert\n_____\nsecond alert\n"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->alertTextBox()->setFocus();
    QTest::keyClick(window->alertTextBox(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->findBar()->isVisible());
    const QRect bar = window->findBar()->geometry();
    // QRect::bottom() is top + height - 1, so 199 is the last row of the 200-pixel window; the box
    // gives up exactly the bar's height.
    EXPECT_EQ(bar.bottom(), 199);
    EXPECT_EQ(window->alertTextBox()->geometry(), QRect(0, 29, 400, 171 - bar.height()));

    QTest::keyClicks(window->findBar()->field(), "ALERT");
    // The count may come after the keystrokes, so the event loop runs until it does. Capitals
    // finding both lower-case alerts shows that case is ignored.
    ASSERT_TRUE(QTest::qWaitFor([] { return window->findBar()->countLabel()->text() == "1 of 2 matches"; }, 10000));
    EXPECT_EQ(window->alertTextBox()->caret(), (views::TextPoint{1, 11}));
    QTest::keyClick(window->findBar()->field(), Qt::Key_F3);
    EXPECT_EQ(window->alertTextBox()->caret(), (views::TextPoint{3, 12}));

    QTest::keyClick(window->findBar()->field(), Qt::Key_Escape);
    EXPECT_FALSE(window->findBar()->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->alertTextBox()->geometry(), QRect(0, 29, 400, 171));
    // With the bar closed, the same key now hides the window.
    QTest::keyClick(window->alertTextBox(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
