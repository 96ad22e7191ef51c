/*
 * Checks PollTimer against real time. Each test attaches a TickLog to a timer, runs the event loop
 * through qWait or qWaitFor so that ticks can arrive, and most then compare what was logged with
 * loose bounds, since coarse timers and a busy machine shift the ticks.
 */
#include "platform/timer/poll_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace {

int argc = 1;
char arg0[] = "platform_timer_tests";
char* argv[] = {arg0, nullptr};
// Timers need an application object. It keeps references to argc and argv, so these are globals
// defined before it and outlive it.
QCoreApplication app(argc, argv);

struct TickLog {
    QElapsedTimer clock;
    std::vector<qint64> ticks;
    void attach(platform::PollTimer& t) {
        clock.start();
        // The closure holds the log's address, so the log must not be moved or destroyed while the
        // timer can still tick.
        t.onTick = [this] { ticks.push_back(clock.elapsed()); };
    }
};

TEST(PollTimer, TicksAtItsPeriodFromCreation) {
    platform::PollTimer timer(50);
    TickLog log;
    log.attach(timer);
    QTest::qWait(275);
    // Five periods of 50 ms fit into 275 ms; the bounds leave room for late ticks and one extra.
    EXPECT_GE(log.ticks.size(), 3u);
    EXPECT_LE(log.ticks.size(), 6u);
}

TEST(PollTimer, SettingTheSamePeriodDoesNotRestartTheCountdown) {
    platform::PollTimer timer(200);
    TickLog log;
    log.attach(timer);
    // Keep setting the same period: a restart each time would hold the tick off for ever.
    for (int i = 0; i < 6; ++i) {
        QTest::qWait(60);
        timer.setInterval(200);
    }
    // Six waits of 60 ms make 360 ms, well past the period of 200, though each single wait is
    // shorter than it.
    EXPECT_FALSE(log.ticks.empty());
}

TEST(PollTimer, AnotherPeriodRestartsTheCountdown) {
    platform::PollTimer timer(200);
    TickLog log;
    log.attach(timer);
    QTest::qWait(150);
    timer.setInterval(300);
    // The first tick now comes one full new period after the change, not at 200 ms.
    QTest::qWait(200);
    EXPECT_TRUE(log.ticks.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.ticks.empty(); }, 2000));
    // The clock started at attach, so the tick is due near 450 ms; a coarse timer may come 5%
    // early, 15 ms of 300, which the 20 covers.
    EXPECT_GE(log.ticks.front(), 150 + 300 - 20);
}

TEST(PollTimer, ZeroStopsTheTicksUntilAnotherPeriod) {
    platform::PollTimer timer(30);
    TickLog log;
    log.attach(timer);
    timer.setInterval(0);
    EXPECT_FALSE(timer.ticking());
    QTest::qWait(120);
    EXPECT_TRUE(log.ticks.empty());
    timer.setInterval(30);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.ticks.empty(); }, 2000));
}

TEST(PollTimer, PeriodsBeyondTheTimerRangeStillTickNeverAtOnce) {
    // This is 2^32 - 1000, above INT_MAX, so PollTimer holds it at 2147483647 ms; cast straight to
    // int it would be -1000.
    platform::PollTimer timer(4294966296u);  // what -1 s becomes in 32 unsigned bits
    TickLog log;
    log.attach(timer);
    EXPECT_TRUE(timer.ticking());
    QTest::qWait(50);
    EXPECT_TRUE(log.ticks.empty());
}

}  // namespace
