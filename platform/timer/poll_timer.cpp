#include "platform/timer/poll_timer.h"

#include <QTimer>
#include <algorithm>
#include <climits>

#include "util/handler_guard.h"

namespace platform {

PollTimer::PollTimer(std::uint32_t intervalMs, QObject* parent)
    : QObject(parent), interval_(intervalMs), timer_(new QTimer(this)) {
    // A tick that falls due while the thread is busy runs once when it is
    // free; ticks never pile up.
    timer_->setTimerType(Qt::CoarseTimer);
    connect(timer_, &QTimer::timeout, this, util::guarded([this] {
                if (onTick) onTick();
            }));
    restart();
}

void PollTimer::setInterval(std::uint32_t intervalMs) {
    if (intervalMs == interval_) return;
    interval_ = intervalMs;
    restart();
}

bool PollTimer::ticking() const {
    return timer_->isActive();
}

void PollTimer::restart() {
    timer_->stop();
    if (interval_ == 0) return;
    // Periods beyond what the timer can count are held at its longest one.
    timer_->start(static_cast<int>(std::min<std::uint32_t>(interval_, INT_MAX)));
}

}  // namespace platform
