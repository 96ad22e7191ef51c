#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QTimer;

namespace platform {

// The poll timer: ticks every `interval` milliseconds from its creation.
// Setting the period it already has changes nothing; another period restarts
// the countdown; 0 stops the ticks until another period is set.
class PollTimer : public QObject {
    Q_OBJECT
public:
    explicit PollTimer(std::uint32_t intervalMs, QObject* parent = nullptr);

    void setInterval(std::uint32_t intervalMs);
    std::uint32_t interval() const { return interval_; }
    bool ticking() const;

    std::function<void()> onTick;

private:
    void restart();

    std::uint32_t interval_;
    QTimer* timer_;
};

}  // namespace platform
