// Feeds a body in pieces of fuzzed sizes to the tail keeper and checks that
// what is kept is the body's end, within the cap, from a line start on (or
// the end of the newest line when no line start is left in it), and that the
// whole length is counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fetch/body_tail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t cap = 1 + data[0] % 64;
    const std::size_t piece = 1 + data[1] % 17;
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string kept;
    platform::BodyTail tail(kept, cap);
    for (std::size_t at = 0; at < body.size(); at += piece)
        tail.append(body.data() + at, std::min(piece, body.size() - at));
    tail.finish();

    if (tail.fullLength() != body.size()) std::abort();
    if (kept.size() > cap) std::abort();
    if (body.compare(body.size() - kept.size(), kept.size(), kept) != 0) std::abort();
    if (body.size() <= cap) {
        if (kept != body) std::abort();
        return 0;
    }
    const std::size_t start = body.size() - kept.size();
    const bool atLineStart = start == 0 || body[start - 1] == '\n';
    if (!atLineStart) {
        // Only allowed when the last `cap` bytes hold no line start but the end.
        const std::string lastPart = body.substr(body.size() - cap);
        const std::size_t lineEnd = lastPart.find('\n');
        if (kept != lastPart || (lineEnd != std::string::npos && lineEnd + 1 < lastPart.size()))
            std::abort();
    } else {
        // The longest such part: no earlier line start within the cap was passed over.
        const std::size_t earliest = body.size() - cap;
        for (std::size_t i = earliest; i < start; ++i) {
            if (i == 0 || body[i - 1] == '\n') std::abort();
        }
    }
    return 0;
}
