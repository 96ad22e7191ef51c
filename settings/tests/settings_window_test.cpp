/*
 * Drives the settings window as a user would, with real focus, key presses and a running open-file
 * dialog, and checks tab order, size, placement and browsing. Each test gets a window on an empty
 * temporary folder, which also shows whether anything was saved. Tests that depend on focus or
 * placement call showActive() first; those that browse hand browse() a function that answers the
 * dialog.
 */
#include "settings/settings_window.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/fetch/fetcher.h"
#include "platform/timer/poll_timer.h"
#include "settings/spin_field.h"

namespace {

namespace fs = std::filesystem;

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it must be writable and cannot be a
        // string literal.
        char tmpl[] = "/tmp/veltrask-window-XXXXXX";
        dir_ = mkdtemp(tmpl);
        window_ = std::make_unique<Tsettingswindow>(dir_.string() + "/", fetch_, timer_);
    }
    void TearDown() override {
        window_.reset();
        fs::remove_all(dir_);
    }

    void showActive() {
        window_->show();
        window_->activateWindow();
        // Focus and key presses only work in an active window. A failed assertion here leaves this
        // helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Runs "Browse" and lets `answer` work the open-file dialog once it is up.
    void browse(const std::function<void(QFileDialog*)>& answer) {
        QFileDialog* seen = nullptr;
        // Has to be queued before the click: click() does not return until the open-file dialog
        // closes, and the timer fires inside that dialog's event loop. Capturing locals by
        // reference works because they are still alive then.
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (seen) {
                answer(seen);
            } else if (QWidget* other = QApplication::activeModalWidget()) {
                // Closes an unexpected modal window so that click() can return and the test fails
                // below instead of hanging.
                other->close();
            }
        });
        window_->BitBtn1->click();
        ASSERT_NE(seen, nullptr) << "no open-file dialog came up";
        EXPECT_EQ(seen->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(seen->nameFilters(), QStringList{"wav (*.wav)"});
    }

    // Types a name into the open-file dialog's name field, as the user would.
    static void typeName(QFileDialog* dialog, const QString& name) {
        // This is the object name inside Qt's own file dialog; a native one has no such child.
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        field->setText(name);
    }

    fs::path dir_;
    platform::Fetcher fetch_;
    platform::PollTimer timer_{10000};
    // Declared last so that it is destroyed before the fetcher and timer it was constructed with.
    std::unique_ptr<Tsettingswindow> window_;
};

TEST_F(SettingsWindow, TabLeadsFromTheAddressToSoundPeriodBrowseAndPassword) {
    showActive();
    window_->Edit1->setFocus(Qt::TabFocusReason);
    // The list ends with the starting field, so the last Tab also proves that the order closes
    // into a ring.
    const QWidget* expected[] = {window_->setsound, window_->setseconds->editor(), window_->BitBtn1,
                                 window_->kwd, window_->Edit1};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << QApplication::focusWidget()->objectName().toStdString();
    }
}

TEST_F(SettingsWindow, FixedSizeWithACloseBoxOnly) {
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window_->minimumSize(), QSize(450, 115));
    EXPECT_EQ(window_->maximumSize(), QSize(450, 115));
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window_->setseconds->geometry(), QRect(96, 36, 41, 22));
    EXPECT_EQ(window_->kwd->echoMode(), QLineEdit::Password);
}

TEST_F(SettingsWindow, FirstShownCentredLaterWhereItWasClosed) {
    QRect desktop;
    for (QScreen* s : QGuiApplication::screens()) desktop = desktop.united(s->geometry());
    showActive();
    // The frame is measured only once the window is up, as its size is not known before.
    const QSize outer = window_->frameGeometry().size();
    EXPECT_EQ(window_->frameGeometry().topLeft(),
              QPoint(desktop.left() + desktop.width() / 2 - outer.width() / 2,
                     desktop.top() + desktop.height() / 2 - outer.height() / 2));

    window_->move(30, 40);
    // Reads the position back, since the window manager may not place the window at exactly 30,
    // 40.
    const QPoint moved = window_->pos();
    window_->close();
    showActive();
    EXPECT_EQ(window_->pos(), moved);
}

TEST_F(SettingsWindow, BrowsePutsAConfirmedNameIntoTheSoundFieldAndCancelChangesNothing) {
    window_->setsound->setText("/old/ding.wav");
    browse([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(window_->setsound->text(), "/old/ding.wav");

    // A name that belongs to no file is taken as it is.
    const QString missing = QString::fromStdString((dir_ / "not-there.wav").string());
    browse([&](QFileDialog* dialog) {
        typeName(dialog, missing);
        // accept() is protected in QFileDialog but public in QDialog. The cast permits the call,
        // and being virtual it still runs QFileDialog's version.
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    });
    EXPECT_EQ(window_->setsound->text(), missing);

    // A name given relative to the dialog's folder comes back as a full path.
    std::ofstream(dir_ / "bell.wav") << "RIFF";
    browse([&](QFileDialog* dialog) {
        // The bare name typed next is resolved against this folder.
        dialog->setDirectory(QString::fromStdString(dir_.string()));
        typeName(dialog, "bell.wav");
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    });
    EXPECT_EQ(window_->setsound->text(), QString::fromStdString((dir_ / "bell.wav").string()));
    EXPECT_FALSE(fs::exists(dir_ / "settings.ini")) << "Browse saved something";
}

}  // namespace
