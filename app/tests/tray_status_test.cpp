#include "app/tray_status.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <chrono>

#include "platform/tray/tray_icon.h"

namespace {

using namespace std::chrono_literals;
using notify::SourceState;

// The real clock moved on by `shift`, so that a test can jump ahead and
// still have the timers of the event loop run.
struct ShiftedClock {
    SourceState::Clock::duration shift{};
    SourceState::Time operator()() const { return SourceState::Clock::now() + shift; }
};

TEST(TrayStatus, FollowsTheStateAndTurnsFailingWhenTheMarkIsReachedWithoutAPoll) {
    ShiftedClock clock;
    SourceState state{[&clock] { return clock(); }};
    QWidget window;
    platform::TrayIcon icon(&window);
    app::TrayStatus status(state, icon);
    EXPECT_EQ(status.look(), app::TrayLook::Normal);
    EXPECT_EQ(status.toolTip(), "Waiting for the first answer");

    state.answered();
    state.messageArrived();
    EXPECT_TRUE(status.unseenMark());
    EXPECT_TRUE(status.toolTip().contains("not yet seen"));
    state.messagesSeen();
    EXPECT_FALSE(status.unseenMark());

    // Three failures just short of 30 s without an answer: no further poll
    // comes for a while, yet the icon turns at the mark.
    clock.shift = 30s - 150ms;
    for (int i = 0; i < 3; ++i) state.failed({platform::FailureKind::Refused, 0, ""});
    EXPECT_EQ(status.look(), app::TrayLook::Normal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.look() == app::TrayLook::Failing; }, 5000));
    EXPECT_TRUE(status.toolTip().startsWith("No answer from the data source since"));

    state.answered();
    EXPECT_EQ(status.look(), app::TrayLook::Normal);
    state.setNotPolling(SourceState::NotPolling::NoSource);
    EXPECT_EQ(status.look(), app::TrayLook::NotPolling);
    EXPECT_EQ(status.toolTip(), "Not polling: no data source set");
}

}  // namespace
