#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "notify/change_detector.h"
#include "notify/previous_response.h"
#include "notify/source_state.h"
#include "util/secret_string.h"

namespace platform {
class PollTimer;
}

namespace notify {

class AlertView;
class ResponseSource;

// The poll cycle. Every period the address is fetched; a response whose
// length differs from the previous one's is news, and the view shows it.
class Notifier {
public:
    // The period until the settings give one.
    static constexpr std::uint32_t kStartPeriodMs = 10000;

    // Starts ticking at once. The view must outlive the notifier. The
    // source's state reads the time from `now`.
    Notifier(AlertView& view, std::unique_ptr<ResponseSource> source,
             SourceState::Now now = SourceState::Clock::now);
    ~Notifier();
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // The address every request asks for, read when a fetch starts. With
    // none, nothing is fetched. It carries the password: kept wiped.
    void setAddress(util::SecretString address);
    const util::SecretString& address() const { return address_; }

    // Setting the period it has changes nothing, another one restarts the
    // countdown, 0 stops the ticks.
    void setPeriod(std::uint32_t periodMs);
    std::uint32_t period() const;
    bool ticking() const;

    // How the data source stands, kept from every tick's outcome.
    SourceState& sourceState() { return state_; }

    // Handlers: a tick of the poll timer, a response from the source.
    void onTick();
    void onResponse(const std::string& response);
    // A response of which only the last part may have been kept. A changed
    // response is taken (moved away); an unchanged one is left alone.
    void onResponse(std::string& response, std::uint64_t fullLength);

private:
    void alert(std::string response, PreviousResponse::Check grownFrom);
    // The steps after the list holds the new text: its last `newBlocks`
    // blocks go on top.
    void showNewestBlocks(int newBlocks);
    void updatePolling();

    AlertView& view_;
    std::unique_ptr<ResponseSource> source_;
    std::unique_ptr<platform::PollTimer> timer_;
    ChangeDetector changes_;
    PreviousResponse previous_;
    util::SecretString address_;
    SourceState state_;
    // Held by the alert steps still to come: they do nothing once the
    // notifier is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace notify
