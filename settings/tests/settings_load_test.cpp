/*
 * Checks what the settings dialog makes of settings.ini at program start: the text in each field,
 * the period and address handed to the notifier, and the bytes left on disk. A test prepares the
 * folder, calls load(), then compares these results. Folder and notifier_ last for the whole test
 * while load() builds a new dialog, so a second call stands for the next start. Passwords a test
 * seals itself open again because the base fixture gives both sides the same key folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "notify/notifier.h"
#include "notify/tests/fake_alert_view.h"
#include "notify/tests/fake_response_source.h"
#include "platform/password/password.h"
#include "platform/password/sealed_prefix.h"
#include "settings/settings_dialog.h"
#include "settings/spin_field.h"
#include "settings/tests/settings_folder.h"
#include "util/app_error.h"

namespace {

namespace fs = std::filesystem;

class SettingsLoad : public SettingsFolder {
protected:
    // Loads into a fresh dialog; returns the error text, "" when none.
    std::string load() {
        // Stored before the load runs, so a test can still look at the fields after the load has
        // thrown.
        dialog_ = std::make_unique<settings::SettingsDialog>(appDir(), notifier_);
        try {
            dialog_->loadSettings();
        } catch (const util::AppError& e) {
            return e.what();
        }
        return "";
    }

    // Takes the address and period the dialog applies; shows nothing, fetches nothing.
    notify::testing::FakeAlertView view_;
    notify::Notifier notifier_{view_, std::make_unique<notify::testing::FakeResponseSource>()};
    // Declared last and so destroyed first, before the notifier it was given; notifier_ in turn
    // follows view_, which it is built on.
    std::unique_ptr<settings::SettingsDialog> dialog_;
};

TEST_F(SettingsLoad, FirstStartCreatesTheFileWithItsFiveLines) {
    EXPECT_EQ(load(), "");
    EXPECT_EQ(readFile(), "[General]\r\npassword=\r\nAudio=\r\nrefresh=10\r\ndataurl=\r\n");
    EXPECT_EQ(dialog_->addressField()->text(), "");
    EXPECT_EQ(dialog_->periodField()->text(), "10");
    EXPECT_EQ(dialog_->soundField()->text(), "");
    EXPECT_EQ(dialog_->passwordField()->text(), "");
    EXPECT_EQ(notifier_.period(), 10000u);
    EXPECT_EQ(notifier_.address(), "") << "no data source, nothing to ask";
}

TEST_F(SettingsLoad, FillsTheFieldsAndAppliesPeriodAndAddress) {
    struct Case {
        std::string refresh;
        QString field;
        std::uint32_t period;
    };
    // The text shown and the number applied are separate: "abc" stays in the field but counts as
    // 2, so the period is 2 * 1000 = 2000. A blank before the digits is accepted (" 7" gives
    // 7000), one after them is not ("7 " gives 2000), and "$10" is hexadecimal, 16000. An empty or
    // blank entry shows as 10 in the field too.
    const Case cases[] = {
        {"150", "150", 150000}, {"1", "1", 1000},     {"0", "0", 0},
        {"abc", "abc", 2000},   {" 7", " 7", 7000},   {"7 ", "7 ", 2000},
        {"", "10", 10000},      {"   ", "10", 10000}, {"$10", "$10", 16000},
    };
    for (const auto& c : cases) {
        writeFile("[general]\nDataURL=http://h/feed?a=1\nrefresh=" + c.refresh +
                  "\nAUDIO=/s/ding.wav\npassword=p&# %\n");
        EXPECT_EQ(load(), "");
        EXPECT_EQ(dialog_->periodField()->text(), c.field) << c.refresh;
        EXPECT_EQ(notifier_.period(), c.period) << c.refresh;
        EXPECT_EQ(dialog_->addressField()->text(), "http://h/feed?a=1");
        EXPECT_EQ(dialog_->soundField()->text(), "/s/ding.wav");
        EXPECT_EQ(dialog_->passwordField()->text(), "p&# %");
        // The password follows a second "?" although the address already has a query; its "&",
        // "#", blank and "%" become %26, %23, %20 and %25.
        EXPECT_EQ(notifier_.address(), "http://h/feed?a=1?extpassword=p%26%23%20%25");
    }
}

TEST_F(SettingsLoad, OpensASealedPassword) {
    const std::string sealed = platform::sealPassword("s3cret pw");
    writeFile("[General]\r\ndataurl=http://h/x\r\npassword=" + sealed + "\r\n");
    EXPECT_EQ(load(), "");
    EXPECT_EQ(dialog_->passwordField()->text(), "s3cret pw");
    EXPECT_EQ(notifier_.address(), "http://h/x?extpassword=s3cret%20pw");
}

// A password found in the clear does not wait for the next save: the load
// seals it and writes it back, and every other byte of the file stays.
TEST_F(SettingsLoad, APasswordInTheClearIsSealedAndWrittenBackAtOnce) {
    // Password keys in [Other] and [Later] surround the one in [general]. Sealing by key name
    // alone would change them too and break the comparison with head or tail.
    const std::string head =
        "; kept by hand\r\n[Other]\r\npassword=not ours\r\n\r\n[general]\r\n"
        "DataURL=http://h/feed\r\n  not an entry\r\npassword=";
    const std::string tail = "\r\nrefresh=5\r\nAudio=/s/a.wav\r\n[Later]\r\npassword=x\r\n";
    writeFile(head + "p&# %" + tail);
    EXPECT_EQ(load(), "");

    const std::string saved = readFile();
    // A mismatch has to end the test here: the length below is an unsigned subtraction and would
    // wrap for a file shorter than head and tail together.
    ASSERT_TRUE(saved.starts_with(head) && saved.ends_with(tail)) << saved;
    const std::string stored = saved.substr(head.size(), saved.size() - head.size() - tail.size());
    EXPECT_TRUE(stored.starts_with(platform::kSealedPrefix)) << stored;
    EXPECT_EQ(platform::openPassword(stored).plain, "p&# %");
    EXPECT_EQ(dialog_->passwordField()->text(), "p&# %");
    EXPECT_EQ(notifier_.address(), "http://h/feed?extpassword=p%26%23%20%25");

    // Sealed now, it is left alone by the next start.
    EXPECT_EQ(load(), "");
    EXPECT_EQ(readFile(), saved);
    EXPECT_EQ(dialog_->passwordField()->text(), "p&# %");
}

TEST_F(SettingsLoad, APasswordThatCannotBeSealedStaysAsItWasAndTheUserIsTold) {
    testsupport::writeBytes((dir_ / "config").string(), "");  // no key file can be made below it
    const std::string before =
        "[General]\r\ndataurl=http://h/x\r\nrefresh=5\r\nAudio=\r\npassword=pw\r\n";
    writeFile(before);
    const std::string error = load();
    EXPECT_NE(error.find("password cannot be protected"), std::string::npos) << error;
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(notifier_.address(), "http://h/x?extpassword=pw") << "requests go out all the same";
    EXPECT_EQ(notifier_.period(), 5000u);
}

TEST_F(SettingsLoad, APasswordThatCannotBeOpenedIsToldOnceAndTheLoadGoesOn) {
    std::string sealed = platform::sealPassword("s3cret pw");
    // Swaps one character for a different one whatever it was ('A' becomes 'B', anything else
    // 'A'), so the sealed text is sure to change.
    sealed[sealed.size() - 3] = sealed[sealed.size() - 3] == 'A' ? 'B' : 'A';
    writeFile("[General]\r\ndataurl=http://h/x\r\nrefresh=5\r\npassword=" + sealed + "\r\n");
    const std::string error = load();
    EXPECT_NE(error.find("password cannot be opened"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos);
    EXPECT_EQ(dialog_->passwordField()->text(), "");
    // The sealed text is kept beside the empty field, so that a later save can write it back.
    EXPECT_EQ(dialog_->unopenedStoredPassword(), sealed);
    EXPECT_EQ(notifier_.period(), 5000u);
    EXPECT_EQ(notifier_.address(), "http://h/x?extpassword=");
}

TEST_F(SettingsLoad, AFailingReadEndsTheLoadAndAppliesNothing) {
    fs::create_directory(file());  // a directory where the file should be
    const std::string error = load();
    // rfind from position 0 can match at the very start alone, which makes this a prefix test; the
    // system's reason that follows is left open.
    EXPECT_EQ(error.rfind("Cannot create file \"" + file().string() + "\". ", 0), 0u) << error;
    EXPECT_EQ(dialog_->periodField()->text(), "10");
    EXPECT_EQ(notifier_.period(), 10000u);
    EXPECT_EQ(notifier_.address(), "");
}

}  // namespace
