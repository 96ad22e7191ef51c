/*
 * Holds the guard's system-independent part: when the check runs and which name the lock gets.
 */
#include "platform/instance/single_instance_guard.h"

namespace platform {

void SingleInstanceGuard::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Set before the check, so the guard stays enabled even when runCheck throws, and a repeated
    // call does not check again.
    enabled_ = enabled;
    if (enabled_) runCheck();
}

std::string SingleInstanceGuard::chosenLockName() const {
    return (lockName.empty() || lockName.front() == ' ') ? applicationTitle : lockName;
}

}  // namespace platform
