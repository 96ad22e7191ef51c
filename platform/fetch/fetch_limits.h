#pragma once

#include <chrono>
#include <cstddef>

namespace platform {

// Bounds on one transfer. Reaching a time limit ends the transfer as a failure; the body cap
// only bounds what is kept of it.
struct FetchLimits {
    // Name lookup, TCP connect and TLS set-up together. Long enough for the resolver's own
    // retries (5 s per try, two tries) and a slow link; a reachable server answers in well
    // under a second.
    std::chrono::milliseconds connect{15'000};
    // No byte received for this long once the request is sent: the server is hung.
    std::chrono::milliseconds stall{30'000};
    // From this long after a transfer began, it must have averaged at least minBytesPerSecond
    // (head and body together), or it is dropped: a trickling server must not hold polling.
    std::chrono::milliseconds slowAfter{30'000};
    std::size_t minBytesPerSecond = 1024;
    // The whole transfer, connect and redirects included. Bounds a server that trickles forever.
    std::chrono::milliseconds total{120'000};
    // Redirects followed; the next one fails the transfer.
    int maxRedirects = 5;
    // Most of a body kept. A longer one is read to its end and its whole length counted, but
    // only its last part is kept, from a line start on: the newest messages. An endless answer
    // ends at the total limit with its memory held to about this much.
    std::size_t maxBody = std::size_t{64} << 20;
};

}  // namespace platform
