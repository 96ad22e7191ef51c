// The sound file's path in the settings dialog, as Windows writes paths:
// "Browse" hands it over with back slashes, and a settings file holding
// either form shows it, and saves it again, with back slashes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "notify/notifier.h"
#include "notify/tests/fake_alert_view.h"
#include "notify/tests/fake_response_source.h"
#include "settings/settings_dialog.h"

namespace {

class SoundPathForm : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() skips the test body, so no test runs with a null dialog_.
        ASSERT_TRUE(folder_.isValid());
        // The dialog gets its folder in native form with a closing separator, for example "C:\t\"
        // for "C:/t".
        dialog_ = std::make_unique<settings::SettingsDialog>(
            QDir::toNativeSeparators(folder_.path() + "/").toStdString(), notifier_);
    }

    std::string settingsFile() const { return (folder_.path() + "/settings.ini").toStdString(); }

    void writeSettings(const std::string& text) const {
        // The stream is a temporary object, closed at the end of the statement, so the text is in
        // the file before the dialog loads it. Binary mode keeps "\r\n" from becoming "\r\r\n".
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }

    std::string readSettings() const {
        std::ifstream in(settingsFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // "Browse", with the open-file dialog's name field given `name` in `folder`.
    void browseFor(const QString& folder, const QString& name) {
        bool answered = false;
        // browseForSound() blocks until its dialog closes, so the answer is queued beforehand and
        // runs inside the modal dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                // Some other modal window would keep browseForSound() waiting; closing it lets the
                // call return, and the check on answered reports the failure.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            dialog->setDirectory(folder);
            if (auto* field = dialog->findChild<QLineEdit*>("fileNameEdit")) field->setText(name);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // QFileDialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();  // as its Open button does
            answered = true;
        });
        dialog_->browseForSound();
        ASSERT_TRUE(answered) << "no open-file dialog came up";
    }

    // The order of these members matters: notifier_ is built on view_, and dialog_ on notifier_.
    // Destruction runs in reverse, so the dialog goes first.
    QTemporaryDir folder_;
    notify::testing::FakeAlertView view_;
    notify::Notifier notifier_{view_, std::make_unique<notify::testing::FakeResponseSource>()};
    std::unique_ptr<settings::SettingsDialog> dialog_;
};

TEST_F(SoundPathForm, BrowseGivesTheFullPathWithBackSlashesAndSavesIt) {
    // The file is made first, since an open dialog that asks for an existing file does not accept
    // a missing name.
    std::ofstream((folder_.path() + "/bell.wav").toStdString()) << "RIFF";
    browseFor(folder_.path(), "bell.wav");
    const QString expected = QDir::toNativeSeparators(folder_.path() + "/bell.wav");
    // Without a back slash in the expected path, the comparisons below would pass even if nothing
    // had been converted.
    ASSERT_TRUE(expected.contains('\\'));
    EXPECT_EQ(dialog_->soundField()->text().toStdString(), expected.toStdString());

    dialog_->saveFieldsAndApply();
    // The line break is part of the search, so the saved value must end exactly where the path
    // does.
    EXPECT_NE(readSettings().find("Audio=" + expected.toStdString() + "\r\n"), std::string::npos)
        << readSettings();
}

TEST_F(SoundPathForm, EitherFormInTheFileShowsWithBackSlashes) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Z:/sounds/ding.wav", "Z:\\sounds\\ding.wav"},
        {"Z:\\sounds\\ding.wav", "Z:\\sounds\\ding.wav"},
        {"Z:\\sounds/more/ding.wav", "Z:\\sounds\\more\\ding.wav"},
        {"\\\\server/share/ding.wav", "\\\\server\\share\\ding.wav"},
        {"", ""},
    };
    // One dialog serves all the cases, so each load must replace what the previous one showed; the
    // last, empty case must clear the field.
    for (const auto& c : cases) {
        writeSettings(std::string("[General]\r\nAudio=") + c.stored + "\r\n");
        dialog_->loadSettings();
        EXPECT_EQ(dialog_->soundField()->text().toStdString(), c.shown) << c.stored;
        EXPECT_EQ(dialog_->soundFile(), c.shown) << c.stored;
    }
}

}  // namespace

// Widgets on the offscreen platform: no window system needed under Wine.
int main(int argc, char** argv) {
    // Must come before QApplication is constructed, because that is when Qt picks its platform
    // plugin.
    _putenv_s("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
