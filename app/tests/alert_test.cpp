#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "platform/fetch/fetcher.h"
#include "platform/timer/poll_timer.h"
#include "settings/settings_window.h"
#include "views/message_list_window.h"

namespace {

namespace fs = std::filesystem;

const QColor kYellow(255, 255, 0);

// The three windows as the program makes them, each test on fresh ones.
class Alert : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/veltrask-alert-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        main_ = std::make_unique<Tmainwindow>();
        list_ = std::make_unique<Tmessagelist>();
        settings_ = std::make_unique<Tsettingswindow>(dir_ + "/", *main_->HTTPGet1, *main_->Timer1);
    }
    void TearDown() override {
        settings_.reset();
        list_.reset();
        main_.reset();
        fs::remove_all(dir_);
    }

    void respond(const std::string& body) { main_->HTTPGet1DoneString(main_->HTTPGet1, body); }
    QString mainText() const { return main_->Memo1->toPlainText(); }
    QString listText() const { return list_->Memo1->toPlainText(); }
    QColor mainColour() const { return main_->Memo1->palette().color(QPalette::Base); }

    std::string dir_;
    std::unique_ptr<Tmainwindow> main_;
    std::unique_ptr<Tmessagelist> list_;
    std::unique_ptr<Tsettingswindow> settings_;
};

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
        {"broken UTF-8", "_____\r\nx \xCE", "", ""},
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

TEST_F(Alert, LengthDecidesAndOnlyTheColourResetsOtherwise) {
    respond("_____\r\nfirst");
    ASSERT_EQ(mainColour(), kYellow);
    main_->hide();

    respond("_____\r\nfirsT");  // same length, other text
    EXPECT_EQ(mainColour(), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(mainText(), "first\n");
    EXPECT_EQ(listText(), "_____\nfirst");
    EXPECT_FALSE(main_->isVisible());

    respond("_____\r\n2nd");  // shorter: a change all the same
    EXPECT_EQ(mainText(), "2nd\nfirst\n") << "the newest block goes on top";
    EXPECT_EQ(mainColour(), kYellow);
    EXPECT_TRUE(main_->isVisible());

    respond("_____\r\n2nd\r\n_____\r\nthird");
    EXPECT_EQ(mainText(), "third\n2nd\nfirst\n");
    EXPECT_FALSE(main_->Memo1->document()->isUndoAvailable()) << "undo steps pile up";
}

TEST_F(Alert, AWideLineArrivesInThePiecesTheListShows) {
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "word" + std::to_string(i) + " ";
    respond("_____\r\n" + wide);
    const QStringList lines = mainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1) << "the line was not broken as the list shows it";
    EXPECT_EQ(lines.join(""), QString::fromStdString(wide));
}

TEST_F(Alert, ShowsTheWindowCentredAndKeptAbove) {
    respond("_____\r\nhello");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    EXPECT_TRUE(main_->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QRect outer = main_->frameGeometry();
    EXPECT_EQ(outer.topLeft(),
              QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
}

}  // namespace
