// Builds request addresses from fuzzed addresses and passwords and checks
// that nothing which may not stand in a request line is left in the path,
// that the part before the path is untouched, and that the password comes
// back whole when its escapes are read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/refresh_number.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string address = input.substr(0, split);
    const std::string password = split == std::string::npos ? "" : input.substr(split + 1);

    const std::string request(settings::requestAddress(address, password).view());
    // No data source, nothing to ask.
    if (address.empty()) {
        if (!request.empty()) std::abort();
        return 0;
    }
    const std::string marker = "?extpassword=";
    const std::size_t at = request.rfind(marker);
    if (at == std::string::npos) std::abort();

    // The password: only unreserved bytes and escapes, which read back to it.
    std::string decoded;
    for (std::size_t i = at + marker.size(); i < request.size(); ++i) {
        const char c = request[i];
        if (c == '%') {
            if (i + 2 >= request.size()) std::abort();
            const int hi = hexValue(request[i + 1]), lo = hexValue(request[i + 2]);
            if (hi < 0 || lo < 0) std::abort();
            decoded += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~') {
            decoded += c;
        } else {
            std::abort();
        }
    }
    if (decoded != password) std::abort();

    // The address: its server part as written, no forbidden byte after it.
    const std::string built = request.substr(0, at);
    const std::size_t scheme = address.find("://");
    const std::size_t slash = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const std::size_t head = slash == std::string::npos ? address.size() : slash;
    if (built.compare(0, head, address, 0, head) != 0) std::abort();
    for (std::size_t i = head; i < built.size(); ++i) {
        const auto c = static_cast<unsigned char>(built[i]);
        if (c <= 0x20 || c >= 0x7F) std::abort();
    }
    return 0;
}
