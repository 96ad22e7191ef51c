#pragma once

#include <chrono>
#include <cstddef>

namespace platform {

// Bounds on one transfer. Reaching any of them ends the transfer as a failure.
struct FetchLimits {
    // Name lookup, TCP connect and TLS set-up together. Long enough for the resolver's own
    // retries (5 s per try, two tries) and a slow link; a reachable server answers in well
    // under a second.
    std::chrono::milliseconds connect{15'000};
    // No byte received for this long once the request is sent: the server is hung.
    std::chrono::milliseconds stall{30'000};
    // The whole transfer, connect included. Bounds a server that trickles forever.
    std::chrono::milliseconds total{120'000};
    // Largest body accepted. A message history of plain text stays far below it; an endless
    // or runaway answer stops here instead of eating the memory. A transfer reserves this
    // much address space for its body; only what arrives takes up memory.
    std::size_t maxBody = std::size_t{64} << 20;
};

}  // namespace platform
