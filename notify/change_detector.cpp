/*
 * Reports a length as new when it differs from the last.
 */
#include "notify/change_detector.h"

namespace notify {

bool ChangeDetector::takeLength(std::uint64_t length) {
    // A first length of 0 returns false.
    if (length == previousLength_) return false;
    previousLength_ = length;
    return true;
}

}  // namespace notify
