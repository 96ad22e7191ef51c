#pragma once

#include <string>
#include <string_view>

namespace platform {

// What a transfer needs of an answer's head: the status, its reason phrase and where a redirect
// leads. Fed the head's lines as they arrive; a new status line (an interim answer, or the
// answer after it) starts over.
struct ResponseHead {
    int status = 0;        // 0 until a status line arrived
    std::string reason;    // the reason phrase as sent
    std::string location;  // the Location header's value, if any
    // The body's end is marked (a stated length, or chunked coding), not only the close.
    bool endMarked = false;

    void takeLine(std::string_view line);
};

}  // namespace platform
