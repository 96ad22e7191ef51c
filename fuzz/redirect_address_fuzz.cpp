// Resolves fuzzed Location values against an address that carries a password
// and checks that what comes out can be requested and that the password goes
// to another server only where the Location itself names it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "platform/fetch/redirect_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string location(reinterpret_cast<const char*>(data), size);
    const std::string secret = "SECRETQ";
    const auto from =
        platform::splitAddress("http://base.example:81/dir/feed?extpassword=" + secret);
    if (!from) std::abort();

    const auto next = platform::redirectAddress(*from, location);
    const auto* address = std::get_if<std::string>(&next);
    if (!address) return 0;
    if (address->rfind("http://", 0) != 0 && address->rfind("https://", 0) != 0) std::abort();
    const auto split = platform::splitAddress(*address);
    if (!split) std::abort();
    // A fragment is never requested.
    if (split->target.find('#') != std::string::npos) std::abort();
    if (address->find(secret) != std::string::npos && location.find(secret) == std::string::npos &&
        (split->server != from->server || split->tls))
        std::abort();
    return 0;
}
