// An address far longer than a line field holds by default travels whole:
// from the field into the settings file, back into the field at the next
// start, and onto the request line the data source receives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "notify/notifier.h"
#include "notify/tests/fake_alert_view.h"
#include "notify/web_source.h"
#include "platform/fetch/fetcher.h"
#include "settings/settings_dialog.h"
#include "settings/tests/settings_folder.h"
#include "tests/support/datasource.h"

namespace {

class LongAddress : public SettingsFolder {
protected:
    void SetUp() override {
        SettingsFolder::SetUp();
        // The machine's proxy settings must not bend the request.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"})
            ::unsetenv(name);
        source_.start();
        source_.setBody(200, "_____\r\nhello\r\n");
    }

    std::unique_ptr<settings::SettingsDialog> loadedDialog() {
        auto dialog = std::make_unique<settings::SettingsDialog>(appDir(), notifier_);
        dialog->loadSettings();
        return dialog;
    }

    testsupport::DataSource source_;
    notify::testing::FakeAlertView view_;
    notify::Notifier notifier_{view_, std::make_unique<notify::WebSource>()};
};

TEST_F(LongAddress, AHundredThousandCharactersGoFromFieldToFileToRequest) {
    const std::string start = source_.url("/");
    std::string path = "/";
    // Varied text, so that a piece lost or repeated anywhere shows.
    for (std::size_t i = 0; start.size() + path.size() - 1 < 100000; ++i)
        path += static_cast<char>('a' + i % 26) + std::to_string(i % 1000);
    path.resize(100000 - start.size() + 1);
    const std::string address = start + path.substr(1);
    ASSERT_EQ(address.size(), 100000u);

    {
        auto dialog = loadedDialog();
        dialog->addressField()->setText(QString::fromStdString(address));
        ASSERT_EQ(dialog->addressField()->text().size(), 100000) << "the field cut it";
        dialog->passwordField()->setText("pw");
        dialog->saveFieldsAndApply();
    }
    EXPECT_NE(readFile().find("\r\ndataurl=" + address + "\r\n"), std::string::npos);

    auto dialog = loadedDialog();
    EXPECT_EQ(dialog->addressField()->text().toStdString(), address);
    EXPECT_EQ(notifier_.address(), address + "?extpassword=pw");

    notifier_.onTick();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !source_.requests().empty(); }, 20000))
        << "no request arrived";
    const std::string request = source_.requests().front();
    const std::string line = "GET " + path + "?extpassword=pw HTTP/1.0\r\n";
    EXPECT_TRUE(request.starts_with(line))
        << "request of " << request.size() << " bytes begins " << request.substr(0, 80);
}

// The network library takes an address of up to 8 MB. One longer than that
// fails as an address that cannot be requested; it must not go out with
// what the previous request asked for (its path, its password) instead.
TEST_F(LongAddress, OneLongerThanTheNetworkLibraryTakesFailsAndSendsNothingStale) {
    platform::Fetcher fetcher;
    int responses = 0;
    std::vector<platform::FailureKind> failures;
    fetcher.onResponse = [&](platform::Fetcher*, std::string&) { ++responses; };
    fetcher.onFailure = [&](platform::Fetcher*, const platform::FetchFailure& failure) {
        failures.push_back(failure.kind);
    };
    const auto fetchAndWait = [&](const std::string& url) {
        fetcher.address = url;
        fetcher.fetch();
        return QTest::qWaitFor([&] { return !fetcher.busy(); }, 20000);
    };

    ASSERT_TRUE(fetchAndWait(source_.url("/before?extpassword=old")));
    ASSERT_EQ(responses, 1);
    ASSERT_TRUE(fetchAndWait(source_.url("/" + std::string(9'000'000, 'x'))));
    EXPECT_EQ(responses, 1);
    EXPECT_EQ(failures, std::vector{platform::FailureKind::NoAddress});
    EXPECT_EQ(source_.requests().size(), 1u) << "a request went out";
}

}  // namespace
