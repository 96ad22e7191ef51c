#pragma once

#include <cstdint>
#include <string>

namespace notify {

// Decides by length alone whether a response is news: the texts themselves
// are never compared. The previous response starts empty and responses never
// are, so the first response after start-up always counts as a change. Only
// the previous response's length is ever needed, so only that is kept.
class ChangeDetector {
public:
    // True when the response's length in bytes differs from the previous
    // response's; the response then becomes the previous one.
    bool takeResponse(const std::string& response) { return takeLength(response.size()); }
    // The same, for a response known by its whole length (of which only a
    // part may have been kept).
    bool takeLength(std::uint64_t length);
    std::uint64_t previousLength() const { return previousLength_; }

private:
    std::uint64_t previousLength_ = 0;
};

}  // namespace notify
