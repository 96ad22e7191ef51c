#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/tests/program_windows.h"
#include "settings/spin_field.h"
#include "views/text_view/text_view.h"

namespace {

class Keyboard : public ProgramWindows {
protected:
    // Runs `open`, which shows `window` modally and returns once it is
    // closed; once the window is up, `use` works it and Escape is pressed
    // where the focus is. Tells whether Escape closed it; a window still up
    // is closed then, so that the test goes on.
    static bool escapeCloses(QWidget* window, const std::function<void()>& open,
                             const std::function<void()>& use = [] {}) {
        bool closed = false;
        QTimer::singleShot(0, window, [&] {
            if (QTest::qWaitForWindowActive(window)) {
                use();
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
            }
            closed = !window->isVisible();
            if (!closed) window->close();
        });
        open();
        return closed;
    }

    std::string settingsFile() const {
        std::ifstream in(settings_->settingsFilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(Keyboard, EscapeHidesTheMainWindow) {
    respond("_____\r\nhello");
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(main_->isVisible());
    EXPECT_FALSE(main_->exitChosen()) << "Escape only hides it";
}

TEST_F(Keyboard, EscapeClosesTheMessageList) {
    EXPECT_TRUE(escapeCloses(list_.get(), [this] { main_->showMessageList(); }));
}

// Escape closes the dialog as its close box does: what the fields hold is
// saved, the spin field's text as typed, since the focus never left it.
TEST_F(Keyboard, EscapeClosesTheSettingsDialogAndSavesItsFields) {
    const bool closed = escapeCloses(settings_.get(), [this] { main_->openSettings(); }, [this] {
        settings_->addressField()->setText("http://127.0.0.1:9/typed");
        QLineEdit* period = settings_->periodField()->editor();
        period->setFocus(Qt::TabFocusReason);
        period->selectAll();
        QTest::keyClicks(period, "150");
    });
    EXPECT_TRUE(closed);
    const std::string saved = settingsFile();
    EXPECT_NE(saved.find("dataurl=http://127.0.0.1:9/typed\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("refresh=150\r\n"), std::string::npos) << saved;
}

// Wherever the user left the focus, an alert puts it on the text box,
// where the keys scroll and select the new block.
TEST_F(Keyboard, AnAlertPutsTheFocusOnTheTextBox) {
    respond("_____\r\nfirst");
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    EXPECT_EQ(QApplication::focusWidget(), main_->alertTextBox());
    QTest::keyClick(main_->alertTextBox(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), main_->printButton());
    main_->close();

    respond("_____\r\nfirst\r\n_____\r\nsecond");
    ASSERT_TRUE(main_->isVisible());
    // The widget that has the keys once the window is active.
    EXPECT_EQ(main_->focusWidget(), main_->alertTextBox());
}

}  // namespace
