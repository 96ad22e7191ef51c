#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A request address split into where to connect and what to ask for.
struct RequestAddress {
    bool tls = false;         // "https://" was written
    std::string server;       // as written: the host, with ":port" when one was written
    std::string host;         // the host alone (an IPv6 literal keeps its brackets)
    std::uint16_t port = 80;  // written port, else 80 (443 with TLS)
    std::string target;       // from the first "/" on, unchanged
};

// Splits a request address: a leading "http://" or "https://" in any letter case is dropped,
// the first "/" divides the server from the target. Fails (nothing) without a "/", with an
// empty or malformed server (any other scheme lands here, e.g. "ftp:" is no host name) or a
// target holding a line break, which would split the request.
std::optional<RequestAddress> splitAddress(std::string_view url);

}  // namespace platform
