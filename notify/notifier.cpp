#include "notify/notifier.h"

#include "notify/alert_view.h"
#include "notify/last_block.h"
#include "notify/response_source.h"
#include "notify/utf8_conversion.h"
#include "platform/timer/poll_timer.h"

namespace notify {

Notifier::Notifier(AlertView& view, std::unique_ptr<ResponseSource> source)
    : view_(view),
      source_(std::move(source)),
      timer_(std::make_unique<platform::PollTimer>(kStartPeriodMs)) {
    source_->setResponseHandler([this](std::string& response, std::uint64_t fullLength) {
        onResponse(response, fullLength);
    });
    timer_->onTick = [this] { onTick(); };
}

Notifier::~Notifier() = default;

void Notifier::setAddress(util::SecretString address) {
    address_ = std::move(address);
}

void Notifier::setPeriod(std::uint32_t periodMs) {
    timer_->setInterval(periodMs);
}

std::uint32_t Notifier::period() const {
    return timer_->interval();
}

bool Notifier::ticking() const {
    return timer_->ticking();
}

void Notifier::onTick() {
    source_->fetch(address_);
}

void Notifier::onResponse(const std::string& response) {
    std::string copy = response;
    onResponse(copy, copy.size());
}

void Notifier::onResponse(std::string& response, std::uint64_t fullLength) {
    // Every response takes the highlight off; only news puts it back. The
    // whole length decides, also when only the last part was kept.
    view_.clearHighlight();
    if (!changes_.takeLength(fullLength)) return;
    alert(std::move(response));
}

void Notifier::alert(std::string response) {
    view_.beep();
    view_.playSound();

    // A text that is not UTF-8 empties the list, and nothing is copied. The
    // list may convert and take a large text in the background; the steps
    // after it wait.
    view_.showListText(
        std::move(response),
        [](std::string text) { return convertFromUtf8(text).value_or(std::string()); },
        [this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) showNewestBlock();
        });
}

void Notifier::showNewestBlock() {
    // The newest block, as the list displays it, goes on top in its own order.
    view_.showNewestBlock(
        newestBlockLineCount([this](const auto& visit) { view_.visitListTextFromEnd(visit); }));

    view_.highlight();
    view_.showWindow();
    view_.keepAbove();
    view_.centre();
}

}  // namespace notify
