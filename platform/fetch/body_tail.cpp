#include "platform/fetch/body_tail.h"

#include <algorithm>

namespace platform {

void BodyTail::append(const char* data, std::size_t n) {
    fullLength_ += n;
    if (cap_ == 0) {
        dropped_ += n;
        return;
    }
    if (n >= cap_) {
        // These bytes alone fill the cap: nothing kept so far survives.
        const std::size_t skip = n - cap_;
        dropped_ += kept_.size() + skip;
        if (skip > 0) {
            lastDropped_ = data[skip - 1];
        } else if (!kept_.empty()) {
            lastDropped_ = kept_.back();
        }
        kept_.assign(data + skip, cap_);
        return;
    }
    // Room for a quarter more than the cap, so that the front is moved away
    // once per cap/4 bytes and not at every call.
    const std::size_t room = cap_ + cap_ / 4;
    if (kept_.size() + n > room) dropFront(kept_.size() + n - cap_);
    if (kept_.size() + n > kept_.capacity()) {
        // Doubling until past half the cap, then the whole room at once: while the bytes are
        // copied over, the old buffer and the new one are held together, which stays within
        // the cap this way, where a doubling from nearly the cap would hold twice the cap.
        std::size_t wanted = std::max(kept_.size() + n, 2 * kept_.capacity());
        if (wanted > cap_ / 2) wanted = room;
        growTo(std::min(room, wanted));
    }
    kept_.append(data, n);
}

void BodyTail::growTo(std::size_t capacity) {
    // The string's own reserve rounds up to twice the old capacity, which
    // would overshoot the room; a fresh string takes exactly what is asked.
    std::string bigger;
    bigger.reserve(capacity);
    bigger.append(kept_);
    kept_.swap(bigger);
}

void BodyTail::dropFront(std::size_t n) {
    n = std::min(n, kept_.size());
    if (n == 0) return;
    lastDropped_ = kept_[n - 1];
    kept_.erase(0, n);
    dropped_ += n;
}

void BodyTail::finish() {
    if (kept_.size() > cap_) dropFront(kept_.size() - cap_);
    if (!cut() || lastDropped_ == '\n') return;
    // Cut inside a line: start at the next line. A tail that holds no
    // further line start is kept as it is: it is the end of the newest line.
    const std::size_t lineEnd = kept_.find('\n');
    if (lineEnd != std::string::npos && lineEnd + 1 < kept_.size()) dropFront(lineEnd + 1);
}

}  // namespace platform
