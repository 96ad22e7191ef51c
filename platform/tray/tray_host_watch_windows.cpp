#include "platform/tray/tray_host_watch.h"

namespace platform {

// Nothing is heard of yet: the task bar tells top-level windows that it came
// with the registered "TaskbarCreated" message, which would take a hidden
// window of the watch's own. A later task bar is found by looking.
struct TrayHostWatch::NativeParts {};

TrayHostWatch::TrayHostWatch(QObject* parent, std::function<void()> onMaybeHost)
    : QObject(parent), onMaybeHost_(std::move(onMaybeHost)) {}

TrayHostWatch::~TrayHostWatch() = default;

std::chrono::milliseconds TrayHostWatch::lookAgainEvery() {
    return std::chrono::seconds(1);
}

void TrayHostWatch::onHostRegistered() {}

void TrayHostWatch::tell() {}

}  // namespace platform
