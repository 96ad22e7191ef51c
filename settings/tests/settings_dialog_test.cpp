#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QGuiApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "notify/notifier.h"
#include "notify/tests/fake_alert_view.h"
#include "notify/tests/fake_response_source.h"
#include "platform/window/secondary_window.h"
#include "settings/spin_field.h"

namespace {

namespace fs = std::filesystem;

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/veltrask-window-XXXXXX";
        dir_ = mkdtemp(tmpl);
        dialog_ = std::make_unique<settings::SettingsDialog>(dir_.string() + "/", notifier_);
        // As the program has it: a secondary window of the main window.
        platform::makeSecondaryWindow(dialog_.get(), &owner_);
    }
    void TearDown() override {
        dialog_.reset();
        fs::remove_all(dir_);
    }

    void showActive() {
        dialog_->show();
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    }

    // Runs "Browse" and lets `answer` work the open-file dialog once it is up.
    void browse(const std::function<void(QFileDialog*)>& answer) {
        QFileDialog* seen = nullptr;
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (seen) {
                answer(seen);
            } else if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
        });
        dialog_->browseButton()->click();
        ASSERT_NE(seen, nullptr) << "no open-file dialog came up";
        EXPECT_EQ(seen->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(seen->nameFilters(), QStringList{"wav (*.wav)"});
    }

    // Types a name into the open-file dialog's name field, as the user would.
    static void typeName(QFileDialog* dialog, const QString& name) {
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        field->setText(name);
    }

    fs::path dir_;
    // Takes the address and period the dialog applies; shows nothing, fetches nothing.
    notify::testing::FakeAlertView view_;
    notify::Notifier notifier_{view_, std::make_unique<notify::testing::FakeResponseSource>()};
    QWidget owner_{nullptr, Qt::Window};
    std::unique_ptr<settings::SettingsDialog> dialog_;
};

TEST_F(SettingsDialogTest, TabLeadsFromTheAddressToSoundPeriodBrowseAndPassword) {
    showActive();
    dialog_->addressField()->setFocus(Qt::TabFocusReason);
    const QWidget* expected[] = {dialog_->soundField(), dialog_->periodField(),
                                 dialog_->browseButton(), dialog_->passwordField(),
                                 dialog_->addressField()};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << QApplication::focusWidget()->objectName().toStdString();
    }
}

// The places were measured for Tahoma; a wider font (DejaVu Sans here) moves
// every control right by as much, and the dialog grows by as much.
int movedRightBy(settings::SettingsDialog& dialog) {
    return dialog.addressField()->x() - 96;
}

TEST_F(SettingsDialogTest, FixedSizeWithACloseBoxOnly) {
    dialog_->addressField();  // made, and fitted to its font, as a show makes them
    const int moved = movedRightBy(*dialog_);
    EXPECT_GE(moved, 0);
    EXPECT_EQ(dialog_->minimumSize(), QSize(450 + moved, 115));
    EXPECT_EQ(dialog_->maximumSize(), QSize(450 + moved, 115));
    const Qt::WindowFlags flags = dialog_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dialog_->periodField()->geometry(), QRect(96 + moved, 36, 41, 22));
    EXPECT_EQ(dialog_->browseButton()->geometry(), QRect(352 + moved, 60, 75, 25));
    EXPECT_EQ(dialog_->passwordField()->echoMode(), QLineEdit::Password);
}

// In the fonts a desktop has (DejaVu Sans here) each label must still show
// its whole text in the dialog's own font size, keep its anchor edge beside
// its field and stay clear of the fields.
TEST_F(SettingsDialogTest, EveryLabelShowsItsWholeTextBesideItsFieldAtTheFontsSize) {
    dialog_->addressField();  // made, and fitted to its font, as a show makes them
    struct Anchor {
        const char* text;
        int edge;  // right edge for right-aligned labels, start for the others
        bool rightAligned;
    };
    const Anchor anchors[] = {
        {"Data source", 90, true},          {"Refresh rate", 92, true},
        {"seconds", 142, false},            {"Notification sound", 92, true},
        {"mySQL password", 92, true},
    };
    const int moved = movedRightBy(*dialog_);
    const int fontPixels = dialog_->font().pixelSize();
    EXPECT_EQ(fontPixels, 11);
    for (const Anchor& a : anchors) {
        SCOPED_TRACE(a.text);
        auto* l = dialog_->findChild<QLabel*>(QString::fromUtf8(a.text));
        ASSERT_NE(l, nullptr);
        const QRect place = l->geometry();
        EXPECT_EQ(a.rightAligned ? place.right() : place.left(), a.edge + moved);
        EXPECT_GE(place.left(), 0);
        EXPECT_LE(place.right(), dialog_->width() - 1);
        EXPECT_EQ(l->font().pixelSize(), fontPixels);
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
        EXPECT_GE(l->contentsRect().height(), l->fontMetrics().height());
        for (QWidget* field : {static_cast<QWidget*>(dialog_->addressField()),
                               static_cast<QWidget*>(dialog_->periodField()),
                               static_cast<QWidget*>(dialog_->soundField()),
                               static_cast<QWidget*>(dialog_->passwordField())}) {
            EXPECT_FALSE(place.intersects(field->geometry()));
        }
    }
}

TEST_F(SettingsDialogTest, FirstShownCentredLaterWhereItWasClosed) {
    QRect desktop;
    for (QScreen* s : QGuiApplication::screens()) desktop = desktop.united(s->geometry());
    showActive();
    const QSize outer = dialog_->frameGeometry().size();
    EXPECT_EQ(dialog_->frameGeometry().topLeft(),
              QPoint(desktop.left() + desktop.width() / 2 - outer.width() / 2,
                     desktop.top() + desktop.height() / 2 - outer.height() / 2));

    dialog_->move(30, 40);
    const QPoint moved = dialog_->pos();
    dialog_->close();
    showActive();
    EXPECT_EQ(dialog_->pos(), moved);
}

TEST_F(SettingsDialogTest, BrowsePutsAConfirmedNameIntoTheSoundFieldAndCancelChangesNothing) {
    dialog_->soundField()->setText("/old/ding.wav");
    browse([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialog_->soundField()->text(), "/old/ding.wav");

    // A name that belongs to no file is taken as it is.
    const QString missing = QString::fromStdString((dir_ / "not-there.wav").string());
    browse([&](QFileDialog* dialog) {
        typeName(dialog, missing);
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    });
    EXPECT_EQ(dialog_->soundField()->text(), missing);

    // A name given relative to the dialog's folder comes back as a full path.
    std::ofstream(dir_ / "bell.wav") << "RIFF";
    browse([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(dir_.string()));
        typeName(dialog, "bell.wav");
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    });
    EXPECT_EQ(dialog_->soundField()->text(), QString::fromStdString((dir_ / "bell.wav").string()));
    EXPECT_FALSE(fs::exists(dir_ / "settings.ini")) << "Browse saved something";
}

// Text pasted into a one-line field keeps its first line: a line break
// would otherwise reach the settings file as keys of its own.
TEST_F(SettingsDialogTest, APasteWithLineBreaksKeepsItsFirstLine) {
    showActive();
    for (QLineEdit* field :
         {dialog_->addressField(), dialog_->soundField(), dialog_->passwordField()}) {
        for (const char* pasted : {"http://h/x\r\nrefresh=7", "first\nsecond", "one\rtwo"}) {
            field->clear();
            QApplication::clipboard()->setText(QString::fromUtf8(pasted));
            field->setFocus();
            field->paste();
            const std::string kept = QString::fromUtf8(pasted).split(QRegularExpression("[\r\n]"))
                                         .first().toStdString();
            EXPECT_EQ(field->text().toStdString(), kept) << field->objectName().toStdString();
        }
    }
}

}  // namespace

