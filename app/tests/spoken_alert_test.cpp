/*
 * Checks what a screen reader is given when an alert arrives. Each test passes a response through
 * the fake source and the notifier to the main window, then reads the invisible widget that
 * carries the spoken lines. The fixture builds fresh windows for each test, so no earlier alert is
 * on record.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>

#include "app/app_identity.h"
#include "app/spoken_alert.h"
#include "app/tests/program_windows.h"
#include "views/text_view/text_view.h"

namespace {

class SpokenAlertTest : public ProgramWindows {
protected:
    app::SpokenAlert* spoken() const { return main_->spokenAlert(); }
    QString spokenLines() const { return spoken()->linesLabel()->text(); }
};

TEST_F(SpokenAlertTest, AnAlertShowsANotificationNamedAfterTheWindowWithTheBlocksLines) {
    // "old" stands before the separator line, so it is not part of the new block and must not be
    // spoken.
    respond("old\r\n_____\r\nfirst line\r\nsecond line\r\nthird line\r\n");
    ASSERT_TRUE(spoken()->isVisible());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(spoken());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Notification);
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), app::kMainWindowCaption);
    EXPECT_EQ(spokenLines(), "first line\nsecond line\nthird line");

    // It shows nothing and is in nobody's way.
    EXPECT_EQ(spoken()->linesLabel()->palette().color(QPalette::WindowText).alpha(), 0);
    EXPECT_TRUE(spoken()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(spoken()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(spoken()->linesLabel()->focusPolicy(), Qt::NoFocus);
}

TEST_F(SpokenAlertTest, TheLinesAreThoseTheMainWindowShowsAtMostTenAndACount) {
    // As converted for the list: a broken sequence says U+FFFD; blank lines say nothing.
    const std::string block = "_____\r\n\r\nalpha\r\n  \r\nbeta \xCE";
    respond(block);
    EXPECT_EQ(spokenLines(), QString::fromUtf8("alpha\nbeta \uFFFD"));
    // The box holds blank lines that the speech leaves out, so the second spoken line has index 3
    // there.
    EXPECT_EQ(main_->alertTextBox()->lineText(3), QString::fromUtf8("beta \uFFFD"));

    // Two blocks arrive at once and only the last is spoken: "x" is left out, and of 25 lines ten
    // are said and 15 counted.
    std::string many = "_____\r\nx\r\n_____\r\n";
    for (int i = 1; i <= 25; ++i) many += "line " + std::to_string(i) + "\r\n";
    respond(many);
    EXPECT_TRUE(spokenLines().startsWith("line 1\nline 2\n"));
    EXPECT_TRUE(spokenLines().endsWith("\nline 10\nand 15 more lines")) << spokenLines().toStdString();
}

TEST_F(SpokenAlertTest, ShowingTheWindowAgainDoesNotSayTheLastAlertOnceMore) {
    respond("_____\r\nfirst\r\n");
    ASSERT_TRUE(spoken()->isVisible());
    main_->hide();
    main_->show();  // as from the tray
    EXPECT_FALSE(spoken()->isVisible());

    // The response repeats the block already spoken and adds one; only the added one is said.
    respond("_____\r\nfirst\r\n_____\r\nsecond\r\n");
    EXPECT_TRUE(spoken()->isVisible());
    EXPECT_EQ(spokenLines(), "second");
}

}  // namespace
