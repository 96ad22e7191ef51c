/*
 * Checks the wording shown for the state of the data source: the tray tool tip, the reason for a
 * failed fetch, and the notices that the source is down or back. A SourceState is fed answers,
 * failures and messages while the test moves its clock by hand, and the text made from it is
 * compared whole. Times in the texts therefore follow exactly from the start time and the steps
 * added.
 */
#include "app/source_status_text.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace std::chrono_literals;
using notify::SourceState;
using platform::FailureKind;

// 12:03:14 today on the local clock, so that the texts read the same in any zone.
SourceState::Time localNoon() {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so the day is fixed at 15 June 2026.
    t.tm_year = 126;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 12;
    t.tm_min = 3;
    t.tm_sec = 14;
    // A negative value lets mktime work out whether summer time applies; a wrong fixed value could
    // shift the hour.
    t.tm_isdst = -1;
    return SourceState::Clock::from_time_t(std::mktime(&t));
}

struct StateOnClock {
    SourceState::Time time = localNoon();
    // The state reads the time through this object's address, so changing `time` moves its clock
    // at once. Copying the struct would leave the copy's state reading the original's time.
    SourceState state{[this] { return time; }};
};

TEST(TrayToolTip, SaysHowTheSourceStands) {
    StateOnClock s;
    EXPECT_EQ(app::trayToolTip(s.state), "Waiting for the first answer");
    s.state.answered();
    EXPECT_EQ(app::trayToolTip(s.state), "Last answer 12:03:14");
    s.state.failed({FailureKind::Refused, 0, ""});
    EXPECT_EQ(app::trayToolTip(s.state), "Last answer 12:03:14") << "one failure is not failing yet";
    // With the failure above this makes 14 tries, the last one 130 s after the answer. "Since"
    // names the time of the last answer, 12:03, not that of the first failure.
    for (int i = 0; i < 13; ++i) {
        s.time += 10s;
        s.state.failed({FailureKind::Refused, 0, ""});
    }
    EXPECT_EQ(app::trayToolTip(s.state),
              "No answer from the data source since 12:03 (connection refused, 14 tries)");

    // Not polling takes precedence over the run of failures still on record.
    s.state.setNotPolling(SourceState::NotPolling::NoSource);
    EXPECT_EQ(app::trayToolTip(s.state), "Not polling: no data source set");
    s.state.setNotPolling(SourceState::NotPolling::NoTicks);
    EXPECT_EQ(app::trayToolTip(s.state), "Not polling: the refresh rate gives no ticks");
}

TEST(TrayToolTip, AddsALineForAMessageNotYetSeen) {
    StateOnClock s;
    s.state.answered();
    // 12:03:14 plus 2 min 26 s gives the 12:05:40 expected below.
    s.time += 2min + 26s;
    s.state.answered();
    s.state.messageArrived();
    EXPECT_EQ(app::trayToolTip(s.state), "Last answer 12:05:40\nNew message at 12:05:40, not yet seen");
    s.state.messagesSeen();
    EXPECT_EQ(app::trayToolTip(s.state), "Last answer 12:05:40");
}

TEST(FailureReason, NamesEachKind) {
    struct Case {
        platform::FetchFailure failure;
        const char* text;
    };
    // Only an HTTP status adds its detail to the text, and an empty phrase leaves no trailing
    // space; the detail given with Other is not shown.
    const Case cases[] = {
        {{FailureKind::Refused, 0, ""}, "connection refused"},
        {{FailureKind::NoAnswer, 0, ""}, "no answer within the time limit"},
        {{FailureKind::CutShort, 0, ""}, "answer cut short"},
        {{FailureKind::HttpStatus, 503, "Service Unavailable"}, "HTTP 503 Service Unavailable"},
        {{FailureKind::HttpStatus, 404, ""}, "HTTP 404"},
        {{FailureKind::TlsRefused, 0, ""}, "secure connection refused"},
        {{FailureKind::NoAddress, 0, ""}, "the address cannot be asked"},
        {{FailureKind::NotFound, 0, ""}, "server name not found"},
        {{FailureKind::EmptyBody, 0, ""}, "empty answer"},
        {{FailureKind::Other, 0, "out of memory"}, "fetch error"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::failureReason(c.failure), c.text);
}

TEST(SourceNotices, TellSinceWhenAndThatItAnswersAgain) {
    StateOnClock s;
    s.state.answered();
    // Thirty steps of 10 s are five minutes, so the answer that follows comes at 12:08:14.
    for (int i = 0; i < 30; ++i) {
        s.time += 10s;
        s.state.failed({FailureKind::HttpStatus, 500, "Internal Server Error"});
    }
    EXPECT_EQ(app::sourceDownNotice(s.state),
              "No answer from the data source since 12:03 (HTTP 500 Internal Server Error, 30 tries)");
    s.state.answered();
    EXPECT_EQ(app::sourceBackNotice(s.state), "The data source answers again (last answer 12:08:14)");
}

}  // namespace
