#pragma once

#include <string>

namespace notify {

// Decides by length alone whether a response is news: the texts themselves
// are never compared. The previous response starts empty and responses never
// are, so the first response after start-up always counts as a change.
class ChangeDetector {
public:
    // True when the response's length in bytes differs from the previous
    // response's; the response then becomes the previous one.
    bool takeResponse(const std::string& response);
    const std::string& previousResponse() const { return previous_; }

private:
    std::string previous_;
};

}  // namespace notify
