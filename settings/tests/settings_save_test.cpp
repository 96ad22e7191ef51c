/*
 * Checks that a save writes the dialog's four fields into settings.ini first and hands address and
 * period to the notifier once all the writes have worked. load() puts given bytes on disk and
 * reads them into a new dialog, edit() fills the fields, and saveFieldsAndApply() does the rest,
 * with errorOf() turning its error into text. Loading already seals a password found in the clear,
 * so the file a save starts from can differ from the bytes the test passed in.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "notify/notifier.h"
#include "notify/tests/fake_alert_view.h"
#include "notify/tests/fake_response_source.h"
#include "platform/password/password.h"
#include "settings/settings_dialog.h"
#include "settings/spin_field.h"
#include "settings/tests/settings_folder.h"
#include "tests/support/file_size_limit.h"
#include "util/app_error.h"

namespace {

namespace fs = std::filesystem;

// An empty result means that no AppError was thrown; an exception of another type passes through
// and fails the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const util::AppError& e) {
        return e.what();
    }
    return "";
}

// The dialog loaded from a settings file in a folder of the test's own.
class SettingsSave : public SettingsFolder {
protected:
    std::string load(const std::string& bytes) {
        writeFile(bytes);
        dialog_ = std::make_unique<settings::SettingsDialog>(appDir(), notifier_);
        return errorOf([&] { dialog_->loadSettings(); });
    }

    void edit(const QString& address, const QString& refresh, const QString& sound,
              const QString& password) {
        dialog_->addressField()->setText(address);
        dialog_->periodField()->setText(refresh);
        dialog_->soundField()->setText(sound);
        dialog_->passwordField()->setText(password);
    }

    // Takes the address and period the dialog applies; shows nothing, fetches nothing.
    notify::testing::FakeAlertView view_;
    notify::Notifier notifier_{view_, std::make_unique<notify::testing::FakeResponseSource>()};
    std::unique_ptr<settings::SettingsDialog> dialog_;
};

// The head and tail strings in the first test follow this order of keys, so change them together.
// The dialog has no field for "other", which shows whether a save keeps entries that are not its
// own.
constexpr const char* kOldFile =
    "[General]\r\nAudio=/old.wav\r\nother=1\r\npassword=old pw\r\nrefresh=5\r\n"
    "dataurl=http://old/\r\n";

TEST_F(SettingsSave, WritesTheFourKeysInPlaceWithThePasswordSealedThenApplies) {
    struct Case {
        QString refresh;
        std::uint32_t period;
    };
    // Text that is no number is saved as typed and applied as 2 seconds, hence 2000. An empty
    // field counts as such here, whereas an empty entry met on loading is replaced by 10.
    const Case cases[] = {{"7", 7000}, {"150", 150000}, {"1", 1000}, {"abc", 2000}, {"", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refresh.toStdString());
        ASSERT_EQ(load(kOldFile), "");
        edit("http://new/feed?a=1", c.refresh, "/snd/new.wav", "p&# %");
        EXPECT_EQ(errorOf([&] { dialog_->saveFieldsAndApply(); }), "");

        const std::string saved = readFile();
        const std::string head = "[General]\r\nAudio=/snd/new.wav\r\nother=1\r\npassword=";
        const std::string tail =
            "\r\nrefresh=" + c.refresh.toStdString() + "\r\ndataurl=http://new/feed?a=1\r\n";
        ASSERT_TRUE(saved.starts_with(head) && saved.ends_with(tail)) << saved;
        const std::string stored =
            saved.substr(head.size(), saved.size() - head.size() - tail.size());
        EXPECT_EQ(stored.find("p&# %"), std::string::npos) << "password in the clear";
        const platform::OpenedPassword opened = platform::openPassword(stored);
        EXPECT_EQ(opened.status, platform::OpenedPassword::Status::Opened);
        EXPECT_EQ(opened.plain, "p&# %");

        EXPECT_EQ(notifier_.address(), "http://new/feed?a=1?extpassword=p%26%23%20%25");
        EXPECT_EQ(notifier_.period(), c.period);
        EXPECT_EQ(dialog_->periodField()->text(), c.refresh) << "saving changes no field";
    }
}

TEST_F(SettingsSave, SavingUnchangedFieldsSealsAPasswordKeptInTheClear) {
    ASSERT_EQ(load("[General]\ndataurl=http://h/\nrefresh=9\nAudio=/a.wav\npassword=pw\n"), "");
    dialog_->saveFieldsAndApply();
    const std::string saved = readFile();
    // The input ended its lines with a bare line feed; after the save they end in CR LF, with the
    // keys in the same order.
    const std::string head = "[General]\r\ndataurl=http://h/\r\nrefresh=9\r\nAudio=/a.wav\r\n";
    ASSERT_TRUE(saved.starts_with(head + "password={")) << saved;
    EXPECT_NE(saved, head + "password=pw\r\n");
    EXPECT_EQ(notifier_.address(), "http://h/?extpassword=pw");
    EXPECT_EQ(notifier_.period(), 9000u);
}

TEST_F(SettingsSave, AStoredPasswordThatCannotBeOpenedStaysWhileTheFieldIsEmpty) {
    std::string sealed = platform::sealPassword("s3cret");
    sealed[sealed.size() - 3] = sealed[sealed.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_NE(load("[General]\r\npassword=" + sealed + "\r\n"), "");

    // The field is empty because the load could not open the password, not because the user
    // cleared it, so this save must not wipe the sealed text.
    dialog_->saveFieldsAndApply();
    EXPECT_NE(readFile().find("password=" + sealed + "\r\n"), std::string::npos);

    // An address is needed from here on: an empty one gives an empty request address, and the new
    // password would not show in it.
    dialog_->addressField()->setText("http://h/");
    dialog_->passwordField()->setText("new pw");
    dialog_->saveFieldsAndApply();
    const std::string saved = readFile();
    EXPECT_EQ(saved.find(sealed), std::string::npos);
    EXPECT_EQ(saved.find("new pw"), std::string::npos);
    EXPECT_EQ(notifier_.address(), "http://h/?extpassword=new%20pw");
}

TEST_F(SettingsSave, AFileThatCannotBeWrittenAppliesNothingAndKeepsTheFields) {
    ASSERT_EQ(load(kOldFile), "");
    fs::remove(file());
    fs::create_directory(file());  // a directory where the file should be
    edit("http://new/", "20", "/new.wav", "new pw");

    const std::string error = errorOf([&] { dialog_->saveFieldsAndApply(); });
    EXPECT_EQ(error, "Cannot create file \"" + file().string() + "\". " + std::strerror(EISDIR));
    EXPECT_EQ(notifier_.address(), "http://old/?extpassword=old%20pw");
    EXPECT_EQ(notifier_.period(), 5000u);
    EXPECT_EQ(dialog_->addressField()->text(), "http://new/");
    EXPECT_EQ(dialog_->periodField()->text(), "20");
    // Still the empty directory made above: the save has neither replaced it nor left anything
    // inside.
    EXPECT_TRUE(fs::is_empty(file()));
}

// The file-size limit lets the rewrites that keep the file's size through and
// stops the first one that makes it grow: the sound path, the third key.
// The limit is set in a child process so that the test runner is not affected.
TEST_F(SettingsSave, AWriteErrorStopsAtItsKeyAndKeepsTheFileWhole) {
    ASSERT_EQ(load(kOldFile), "");
    const std::string loaded = readFile();  // the password sealed at load
    // The new address is as long as the old one and "6" as long as "5", so both rewrites fit the
    // limit. The sound path grows from 8 to 27 characters, which puts the file 19 bytes over, and
    // the password after it is not reached.
    edit("http://new/", "6", "/a/much/longer/path/new.wav", "new pw");
    const std::string limit = std::to_string(fs::file_size(file()));

    // The child works on its own copy of dialog and notifier, so their state has to come back in
    // the report. The file on disk is shared and can be read by the parent afterwards.
    const auto outcome = testsupport::runWithFileSizeLimit(std::stoul(limit), [&] {
        return errorOf([&] { dialog_->saveFieldsAndApply(); }) + "\n" +
               std::string(notifier_.address().view()) + "\n" +
               std::to_string(notifier_.period());
    });
    // A write past the limit raises SIGXFSZ, which by default kills the process; the write returns
    // EFBIG, the error expected below, where that signal does not.
    ASSERT_TRUE(outcome.exited) << "the child died from a signal";
    ASSERT_EQ(outcome.code, 0);
    const std::string& report = outcome.report;

    EXPECT_EQ(report, "Cannot create file \"" + file().string() + "\". " + std::strerror(EFBIG) +
                          "\nhttp://old/?extpassword=old%20pw\n5000");
    std::string expected = loaded;
    expected.replace(expected.find("refresh=5"), 9, "refresh=6");
    expected.replace(expected.find("dataurl=http://old/"), 19, "dataurl=http://new/");
    EXPECT_EQ(readFile(), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "app"), fs::directory_iterator()), 1)
        << "temporary file left over";
}

}  // namespace
