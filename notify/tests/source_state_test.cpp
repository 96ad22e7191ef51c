/*
 * Drives SourceState through answers, failures, checks and pauses, and compares its health, its
 * next check time and its notices with what is expected. The clock moves only when a test moves
 * it, so marks such as 30 seconds and five minutes are met to the second without waiting. The
 * first test runs tables of steps; the others call the state directly. A mark that passes between
 * polls takes effect through check(), so tests that move time without a poll call it themselves.
 */
#include "notify/source_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notify {
namespace {

using namespace std::chrono_literals;
using Health = SourceState::Health;
using Notice = SourceState::Notice;
using NotPolling = SourceState::NotPolling;

// The status stays 0 and the detail empty because only an HttpStatus failure fills them.
const platform::FetchFailure kRefused{platform::FailureKind::Refused, 0, ""};

// A state on a clock the test moves, with the notices it gave.
struct StateOnClock {
    // Declared before the state, whose clock reads it: members are built in this order, so the
    // time is already set if the state's constructor asks for it. The clock and both handlers
    // capture this object's address, so it must not be copied or moved.
    SourceState::Time time = SourceState::Time{} + 1000h;
    SourceState state{[this] { return time; }};
    std::vector<Notice> notices;
    int changes = 0;

    StateOnClock() {
        state.onNotice = [this](Notice n) { notices.push_back(n); };
        state.onChange = [this] { ++changes; };
    }
    void after(std::chrono::seconds s) { time += s; }
};

// One step of a table: time passes, then something happens.
enum class Event { Answer, Fail, Check };
// The wait counts from the step before, not from the start of the case.
struct Step {
    std::chrono::seconds after;
    Event event;
    Health health;  // expected once it has happened
};

// Moves the clock before the event, so the event sees the new time. A mismatch is reported with
// its step number and the remaining steps still run.
void run(StateOnClock& s, const std::vector<Step>& steps, const std::string& name) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        s.after(steps[i].after);
        switch (steps[i].event) {
            case Event::Answer: s.state.answered(); break;
            case Event::Fail: s.state.failed(kRefused); break;
            case Event::Check: s.state.check(); break;
        }
        EXPECT_EQ(s.state.health(), steps[i].health) << name << ", step " << i;
    }
}

TEST(SourceState, FailingTakesThreeFailedPollsInARowAndThirtySecondsWithoutAnAnswer) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the second case the failures come 2, 4 and 6 s after the answer, so the count is reached
    // first; the checks then fall at 29 s, still answering, and at 30 s, failing. The fifth case
    // does the same from the start of polling: 10 + 10 + 9 = 29 s, then 30. In the last case the
    // 30 s have already passed at the first failure, and the third one, at 42 s, tips it.
    const Case cases[] = {
        {"polls every 10 s after an answer: failing at the third",
         {{0s, Event::Answer, Health::Answering},
          {10s, Event::Fail, Health::Answering},
          {10s, Event::Fail, Health::Answering},
          {10s, Event::Fail, Health::Failing}}},
        {"three quick failures wait for the 30 s mark",
         {{0s, Event::Answer, Health::Answering},
          {2s, Event::Fail, Health::Answering},
          {2s, Event::Fail, Health::Answering},
          {2s, Event::Fail, Health::Answering},
          {23s, Event::Check, Health::Answering},
          {1s, Event::Check, Health::Failing}}},
        {"two slow failures are not enough",
         {{0s, Event::Answer, Health::Answering},
          {60s, Event::Fail, Health::Answering},
          {60s, Event::Fail, Health::Answering},
          {60s, Event::Check, Health::Answering}}},
        {"an answer between failures ends the run",
         {{0s, Event::Answer, Health::Answering},
          {20s, Event::Fail, Health::Answering},
          {20s, Event::Fail, Health::Answering},
          {1s, Event::Answer, Health::Answering},
          {20s, Event::Fail, Health::Answering},
          {20s, Event::Fail, Health::Answering},
          {20s, Event::Fail, Health::Failing}}},
        {"with no answer yet, counted from the start of polling",
         {{10s, Event::Fail, Health::Waiting},
          {10s, Event::Fail, Health::Waiting},
          {9s, Event::Fail, Health::Waiting},
          {1s, Event::Check, Health::Failing}}},
        {"one answer brings it back",
         {{40s, Event::Fail, Health::Waiting},
          {1s, Event::Fail, Health::Waiting},
          {1s, Event::Fail, Health::Failing},
          {10s, Event::Answer, Health::Answering},
          {40s, Event::Fail, Health::Answering}}},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no failure count or answer time carries over.
        StateOnClock s;
        run(s, c.steps, c.name);
    }
}

TEST(SourceState, KeepsTheRunWithItsLastReasonAndTheTimeOfTheLastAnswer) {
    StateOnClock s;
    EXPECT_EQ(s.state.health(), Health::Waiting);
    EXPECT_FALSE(s.state.lastAnswer());
    const auto started = s.time;
    // Before the first answer the quiet time counts from the moment the state was made.
    EXPECT_EQ(s.state.quietSince(), started);

    s.after(5s);
    s.state.answered();
    const auto answeredAt = s.time;
    EXPECT_EQ(s.state.lastAnswer(), answeredAt);
    EXPECT_EQ(s.state.quietSince(), answeredAt);

    s.after(10s);
    s.state.failed(kRefused);
    s.after(10s);
    // A different reason from the first failure, to show that the newest one is kept while the
    // count goes on to 2.
    s.state.failed({platform::FailureKind::HttpStatus, 503, "Service Unavailable"});
    EXPECT_EQ(s.state.failures(), 2);
    EXPECT_EQ(s.state.lastFailure().kind, platform::FailureKind::HttpStatus);
    EXPECT_EQ(s.state.lastFailure().httpStatus, 503);
    EXPECT_EQ(s.state.lastFailure().detail, "Service Unavailable");
    // Failures don't move the start of the quiet time; it stays at the last answer, now 20 s back.
    EXPECT_EQ(s.state.quietSince(), answeredAt);

    s.state.answered();
    EXPECT_EQ(s.state.failures(), 0);
}

TEST(SourceState, NotPollingIgnoresLateFailuresAndPollingAgainStartsAFreshRun) {
    StateOnClock s;
    s.state.answered();
    for (int i = 0; i < 3; ++i) {
        s.after(20s);
        s.state.failed(kRefused);
    }
    ASSERT_EQ(s.state.health(), Health::Failing);

    // The second round goes straight from one reason for not polling to the other, with no polling
    // in between.
    for (NotPolling reason : {NotPolling::NoSource, NotPolling::NoTicks}) {
        s.state.setNotPolling(reason);
        EXPECT_EQ(s.state.health(), Health::NotPolling);
        EXPECT_EQ(s.state.notPolling(), reason);
        s.state.failed(kRefused);  // a fetch that was under way
        EXPECT_EQ(s.state.failures(), 0);
        EXPECT_FALSE(s.state.nextCheck());
    }

    s.after(60s);
    s.state.setNotPolling(NotPolling::No);
    EXPECT_EQ(s.state.quietSince(), s.time) << "the quiet time counts from the new start";
    // Answering and not Waiting, though no answer has come since polling resumed: the one from
    // before the pause still counts here.
    EXPECT_EQ(s.state.health(), Health::Answering);
    // Three failures at the very moment polling resumes meet the count but not the 30 s. Were the
    // quiet time still counted from the old answer, two minutes back, they would be enough to fail
    // at once.
    for (int i = 0; i < 3; ++i) s.state.failed(kRefused);
    EXPECT_EQ(s.state.health(), Health::Answering);
    s.after(30s);
    s.state.check();
    EXPECT_EQ(s.state.health(), Health::Failing);

    // Another data source starts afresh too.
    s.state.restart();
    // The three failures before the restart are forgotten, so the health leaves Failing without an
    // answer.
    EXPECT_EQ(s.state.failures(), 0);
    EXPECT_EQ(s.state.health(), Health::Answering);
}

TEST(SourceState, TheNextCheckIsTheThirtySecondMarkThenTheNoticesMark) {
    StateOnClock s;
    s.state.answered();
    const auto answeredAt = s.time;
    s.state.failed(kRefused);
    s.state.failed(kRefused);
    EXPECT_FALSE(s.state.nextCheck()) << "the third failure comes as an event of its own";
    s.after(2s);
    s.state.failed(kRefused);
    // The mark is counted from the answer, not from the third failure 2 s later.
    EXPECT_EQ(s.state.nextCheck(), answeredAt + 30s);
    s.time = answeredAt + 30s;
    s.state.check();
    ASSERT_EQ(s.state.health(), Health::Failing);
    // Once failing, the next mark is that of the notice, five minutes from the same answer and not
    // from the moment the health changed.
    EXPECT_EQ(s.state.nextCheck(), answeredAt + 5min);
    s.time = answeredAt + 5min;
    s.state.check();
    EXPECT_EQ(s.notices, std::vector<Notice>{Notice::SourceDown});
    // With the notice given, time alone changes nothing more, so there is no check to wait for.
    EXPECT_FALSE(s.state.nextCheck());
}

TEST(SourceState, OneNoticeWhenDownFiveMinutesAndOneWhenBackOncePerOutage) {
    StateOnClock s;
    s.state.answered();
    // Fails a poll every 10 s, the first one 10 s in, so the last falls exactly at the end: 4 min
    // 50 s makes 29 failures, and 10 s more brings the thirtieth at the five-minute mark.
    const auto failFor = [&s](std::chrono::seconds total) {
        for (auto t = 0s; t < total; t += 10s) {
            s.after(10s);
            s.state.failed(kRefused);
        }
    };
    failFor(4min + 50s);
    EXPECT_TRUE(s.notices.empty()) << "not before five minutes";
    failFor(10s);
    EXPECT_EQ(s.notices, std::vector<Notice>{Notice::SourceDown});
    failFor(10min);
    s.state.check();
    EXPECT_EQ(s.notices.size(), 1u) << "once per outage";

    s.state.answered();
    // A second answer in a row must not give a second SourceBack.
    s.state.answered();
    EXPECT_EQ(s.notices, (std::vector<Notice>{Notice::SourceDown, Notice::SourceBack}));

    // A short outage tells nothing; a second long one tells again.
    failFor(1min);
    // This answer also restarts the quiet time, so the five minutes that follow must be complete
    // in themselves; the short outage adds nothing to them.
    s.state.answered();
    EXPECT_EQ(s.notices.size(), 2u);
    failFor(5min);
    s.state.answered();
    EXPECT_EQ(s.notices, (std::vector<Notice>{Notice::SourceDown, Notice::SourceBack,
                                              Notice::SourceDown, Notice::SourceBack}));

    // Polling stopped by the user during an outage: no "back" when it answers later.
    failFor(5min);
    // The four notices from before and a new SourceDown. It must have been given, or the missing
    // SourceBack below would prove nothing.
    ASSERT_EQ(s.notices.size(), 5u);
    s.state.setNotPolling(NotPolling::NoTicks);
    s.state.setNotPolling(NotPolling::No);
    s.state.answered();
    EXPECT_EQ(s.notices.size(), 5u);
}

TEST(SourceState, AMessageStaysUnseenUntilSeenAndItsTimeIsTheNewestOnes) {
    StateOnClock s;
    EXPECT_FALSE(s.state.unseenMessage());
    s.state.messageArrived();
    s.after(10s);
    s.state.messageArrived();
    // The time of the second message, 10 s after the first.
    EXPECT_EQ(s.state.unseenMessage(), s.time);
    s.state.answered();
    s.state.failed(kRefused);
    EXPECT_EQ(s.state.unseenMessage(), s.time) << "answers and failures leave it";
    // Taken just before the call, as the events above may have reported changes of their own.
    const int before = s.changes;
    s.state.messagesSeen();
    EXPECT_FALSE(s.state.unseenMessage());
    EXPECT_EQ(s.changes, before + 1) << "the display hears of it";
    s.state.messagesSeen();
    EXPECT_EQ(s.changes, before + 1) << "nothing more to hear";
}

}  // namespace
}  // namespace notify
