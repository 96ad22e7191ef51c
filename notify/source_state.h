#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/fetch/fetch_failure.h"

namespace notify {

// What the user must know of the data source: when it last answered, the
// run of failed polls since, whether polling runs at all, and the newest
// message not yet seen. Display-free; the clock is given so that tests can
// move time on.
class SourceState {
public:
    using Clock = std::chrono::system_clock;
    using Time = Clock::time_point;
    using Now = std::function<Time()>;

    // Failing: this many failed polls in a row, and this long without an answer.
    static constexpr int kFailingAfterPolls = 3;
    static constexpr std::chrono::seconds kFailingAfter{30};
    // Failing this long earns the user a notice, once per outage.
    static constexpr std::chrono::minutes kNoticeAfter{5};

    enum class NotPolling { No, NoSource, NoTicks };
    enum class Health { Waiting, Answering, Failing, NotPolling };
    enum class Notice { SourceDown, SourceBack };

    explicit SourceState(Now now = Clock::now);

    // Why no polls run, or No once they do; polling that begins starts a new run.
    void setNotPolling(NotPolling reason);
    // Another data source: its failures and its outage start afresh.
    void restart();
    void answered();
    void failed(const platform::FetchFailure& failure);
    void messageArrived();
    void messagesSeen();
    // Time alone turns a run of failures into "failing" and brings the
    // notice: call this at nextCheck().
    void check();
    std::optional<Time> nextCheck() const;

    Health health() const;
    NotPolling notPolling() const { return notPolling_; }
    std::optional<Time> lastAnswer() const { return lastAnswer_; }
    // The later of the last answer and the start of polling.
    Time quietSince() const;
    int failures() const { return failures_; }
    const platform::FetchFailure& lastFailure() const { return lastFailure_; }
    std::optional<Time> unseenMessage() const { return unseenMessage_; }
    Time now() const { return now_(); }

    // Something read above may read differently now.
    std::function<void()> onChange;
    std::function<void(Notice)> onNotice;

private:
    void settle();
    void startRun();

    Now now_;
    NotPolling notPolling_ = NotPolling::No;
    Time pollingSince_;
    std::optional<Time> lastAnswer_;
    int failures_ = 0;
    platform::FetchFailure lastFailure_;
    bool outageNoticed_ = false;
    std::optional<Time> unseenMessage_;
};

}  // namespace notify
