#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "notify/notifier.h"
#include "notify/response_source.h"
#include "settings/settings_dialog.h"
#include "tests/support/reported_errors.h"
#include "util/handler_guard.h"
#include "views/message_list_window.h"

namespace {

std::vector<std::string>& reported = test_support::reportedErrors;
constexpr auto keep = &test_support::keepReportedError;

class SilentSource : public notify::ResponseSource {
public:
    void fetch(std::string_view) override {}
};

QAction* entry(app::MainWindow& window, const QString& caption) {
    for (QAction* a : window.trayMenu()->actions()) {
        if (a->text() == caption) return a;
    }
    return nullptr;
}

// Errors raised by the tray menu's handlers end at the handler's boundary
// and reach the error box's reporter: nothing is thrown on into the menu's
// own code, which cannot pass errors through.
TEST(HandlerBoundary, TrayMenuErrorsReachTheReporterAndStopThere) {
    const auto previous = util::setHandlerErrorReporter(keep);
    reported.clear();
    app::MainWindow window;
    views::MessageListWindow messageList;
    notify::Notifier notifier(window, std::make_unique<SilentSource>());
    // A folder that does not exist: saving the settings fails.
    settings::SettingsDialog dialog("/nonexistent-veltrask-folder/", notifier);
    window.setOtherWindows(messageList, dialog);

    struct Case {
        const char* entry;
        const char* expected;
    };
    const Case cases[] = {
        {"Settings", "Cannot create file"},
        // Asked for while it is shown: the second request is refused.
        {"Messages list", "Cannot make a visible window modal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        reported.clear();
        QWidget* opened = std::string(c.entry) == "Settings" ? static_cast<QWidget*>(&dialog)
                                                             : &messageList;
        QTimer::singleShot(0, [&] {
            if (std::string(c.entry) == "Messages list") entry(window, c.entry)->trigger();
            opened->close();
        });
        bool thrownOn = false;
        try {
            entry(window, c.entry)->trigger();
        } catch (...) {
            thrownOn = true;
        }
        EXPECT_FALSE(thrownOn);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].rfind(c.expected, 0), 0u) << reported[0];
    }
    util::setHandlerErrorReporter(previous);
}

}  // namespace
