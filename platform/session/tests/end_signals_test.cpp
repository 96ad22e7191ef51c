#include "platform/session/end_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <optional>

namespace {

void (*disposition(int sig))(int) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

// Run in a process of its own (each test is): the signals are taken once per process.
TEST(EndSignals, SignalsIgnoredAtStartStayIgnoredButTheSessionsEndIsAlwaysTaken) {
    std::signal(SIGHUP, SIG_IGN);  // as under nohup
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_IGN);
    int argc = 1;
    char name[] = "end_signals_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::optional<platform::EndSignals> endSignals(std::in_place);

    EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
    EXPECT_NE(disposition(SIGINT), SIG_DFL);
    EXPECT_NE(disposition(SIGINT), SIG_IGN);
    EXPECT_NE(disposition(SIGTERM), SIG_IGN);
    EXPECT_NE(disposition(SIGTERM), SIG_DFL);

    // Letting go gives back the defaults of what was taken, and only of that.
    endSignals.reset();
    EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
    EXPECT_EQ(disposition(SIGINT), SIG_DFL);
    EXPECT_EQ(disposition(SIGTERM), SIG_DFL);
}

}  // namespace
