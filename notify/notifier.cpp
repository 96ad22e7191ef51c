#include "notify/notifier.h"

#include <memory>
#include <optional>
#include <vector>

#include "notify/alert_view.h"
#include "notify/last_block.h"
#include "notify/response_source.h"
#include "notify/utf8_conversion.h"
#include "platform/timer/poll_timer.h"

namespace notify {

Notifier::Notifier(AlertView& view, std::unique_ptr<ResponseSource> source, SourceState::Now now)
    : view_(view),
      source_(std::move(source)),
      timer_(std::make_unique<platform::PollTimer>(kStartPeriodMs)),
      state_(std::move(now)) {
    source_->setResponseHandler([this](std::string& response, std::uint64_t fullLength) {
        onResponse(response, fullLength);
    });
    source_->setFailureHandler([this](const platform::FetchFailure& failure) { state_.failed(failure); });
    timer_->onTick = [this] { onTick(); };
    updatePolling();
}

Notifier::~Notifier() = default;

void Notifier::setAddress(util::SecretString address) {
    if (address.view() == address_.view()) return;
    address_ = std::move(address);
    state_.restart();
    updatePolling();
}

void Notifier::setPeriod(std::uint32_t periodMs) {
    timer_->setInterval(periodMs);
    updatePolling();
}

void Notifier::updatePolling() {
    using NotPolling = SourceState::NotPolling;
    state_.setNotPolling(address_.empty()  ? NotPolling::NoSource
                         : !ticking()      ? NotPolling::NoTicks
                                           : NotPolling::No);
}

std::uint32_t Notifier::period() const {
    return timer_->interval();
}

bool Notifier::ticking() const {
    return timer_->ticking();
}

void Notifier::onTick() {
    if (address_.empty()) return;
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
    state_.answered();
    if (!changes_.takeLength(fullLength)) return;
    state_.messageArrived();
    PreviousResponse::Check grownFrom = previous_.take(response.size(), fullLength);
    alert(std::move(response), std::move(grownFrom));
}

void Notifier::alert(std::string response, PreviousResponse::Check grownFrom) {
    view_.beep();
    view_.playSound();

    // The list may convert and take a large text in the background, where
    // the response is also hashed; the steps after it wait. A response that
    // only adds to the previous one brings every block after its bytes; any
    // other shows its last block. Conversion keeps the lines and separators
    // of the response, so its blocks are the list's.
    auto newBlocks = std::make_shared<int>(1);  // read once the list holds the text
    view_.showListText(
        std::move(response),
        [grownFrom = std::move(grownFrom), newBlocks](std::string text) {
            if (const std::optional<std::size_t> from = grownFrom(text)) {
                *newBlocks = blocksAddedAfter(text, *from);
            }
            return convertFromUtf8(text);
        },
        [this, newBlocks, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) showNewestBlocks(*newBlocks);
        });
}

void Notifier::showNewestBlocks(int newBlocks) {
    // Each block, as the list displays it, goes on top in its own order, the
    // oldest first: as if each had come in an alert of its own.
    const std::vector<int> counts = newestBlockLineCounts(
        [this](const auto& visit) { view_.visitListTextFromEnd(visit); }, newBlocks);
    std::vector<AlertView::ListLines> blocks(counts.size());
    int after = 0;  // the newer blocks' lines and the separator line below each
    for (std::size_t i = 0; i < counts.size(); ++i) {
        blocks[counts.size() - 1 - i] = {counts[i], after};
        after += counts[i] + 1;
    }
    view_.showNewestBlocks(blocks);

    view_.highlight();
    view_.showWindow();
    view_.keepAbove();
    view_.centre();
}

}  // namespace notify
