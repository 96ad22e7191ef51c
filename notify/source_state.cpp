/*
 * Turns answers, failures and the passing of time into a health reading, with one notice when a
 * long outage is due to be told and one when it ends. Changes to the state end in settle(), which
 * raises the first notice and then calls onChange. No timer runs here: the owner has to call
 * check() at the time nextCheck() gives.
 */
#include "notify/source_state.h"

#include <algorithm>
#include <utility>

namespace notify {

// now_ is declared before pollingSince_, so the clock is in place when it is first read here.
SourceState::SourceState(Now now) : now_(std::move(now)), pollingSince_(now_()) {}

void SourceState::setNotPolling(NotPolling reason) {
    if (reason == notPolling_) return;
    notPolling_ = reason;
    startRun();
    settle();
}

void SourceState::restart() {
    startRun();
    settle();
}

void SourceState::startRun() {
    pollingSince_ = now_();
    failures_ = 0;
    // An outage cut short by the user's own change needs no "back" notice.
    outageNoticed_ = false;
}

void SourceState::answered() {
    lastAnswer_ = now_();
    failures_ = 0;
    if (outageNoticed_) {
        outageNoticed_ = false;
        if (onNotice) onNotice(Notice::SourceBack);
    }
    settle();
}

void SourceState::failed(const platform::FetchFailure& failure) {
    // A fetch still under way when polling stopped says nothing of the source now.
    if (notPolling_ != NotPolling::No) return;
    ++failures_;
    lastFailure_ = failure;
    settle();
}

void SourceState::messageArrived() {
    unseenMessage_ = now_();
    settle();
}

void SourceState::messagesSeen() {
    if (!unseenMessage_) return;
    unseenMessage_.reset();
    settle();
}

void SourceState::check() {
    settle();
}

void SourceState::settle() {
    if (health() == Health::Failing && !outageNoticed_ && now_() - quietSince() >= kNoticeAfter) {
        // Set before the call, so that a handler calling back into this object cannot raise the
        // same notice twice.
        outageNoticed_ = true;
        if (onNotice) onNotice(Notice::SourceDown);
    }
    if (onChange) onChange();
}

std::optional<SourceState::Time> SourceState::nextCheck() const {
    // Below three failures time alone changes nothing, and the next failure settles anyway.
    if (notPolling_ != NotPolling::No || failures_ < kFailingAfterPolls) return std::nullopt;
    if (health() != Health::Failing) return quietSince() + kFailingAfter;
    if (!outageNoticed_) return quietSince() + kNoticeAfter;
    return std::nullopt;
}

SourceState::Health SourceState::health() const {
    if (notPolling_ != NotPolling::No) return Health::NotPolling;
    if (failures_ >= kFailingAfterPolls && now_() - quietSince() >= kFailingAfter)
        return Health::Failing;
    return lastAnswer_ ? Health::Answering : Health::Waiting;
}

SourceState::Time SourceState::quietSince() const {
    // An answer from before the current run does not count: answered at 10:00, restarted at 10:05,
    // quiet since 10:05.
    return lastAnswer_ ? std::max(*lastAnswer_, pollingSince_) : pollingSince_;
}

}  // namespace notify
