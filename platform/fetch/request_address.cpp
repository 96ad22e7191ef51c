/*
 * Splits a request URL into TLS flag, host, port, server text and target, without decoding or
 * normalising them. splitAddress strips the scheme and cuts at the first slash; splitServer then
 * checks the part before it and reads the port. A failure at any step yields nothing, so a
 * half-filled address does not get out.
 */
#include "platform/fetch/request_address.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool isHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool isIpv6LiteralChar(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// A port as written after the colon: 1 to 65535, digits only.
std::optional<std::uint16_t> parsePort(std::string_view text) {
    // Five digits keep the value at 99999 or less, so the sum cannot overflow before the range
    // check.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Splits "host", "host:port", "[v6]" or "[v6]:port" into address.host and address.port.
bool splitServer(std::string_view server, RequestAddress& address) {
    std::string_view host;
    std::string_view rest;
    if (!server.empty() && server.front() == '[') {
        const size_t close = server.find(']');
        // At least two characters must stand between the brackets, as in "[::]", the shortest IPv6
        // literal.
        if (close == std::string_view::npos || close < 3) return false;
        host = server.substr(0, close + 1);
        if (!std::all_of(host.begin() + 1, host.end() - 1, isIpv6LiteralChar)) return false;
        rest = server.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
    } else {
        const size_t colon = server.find(':');
        // An IPv6 address without brackets fails: "::1" gives an empty host, and "fe80::1" leaves
        // ":1" as the port.
        host = server.substr(0, colon);
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostNameChar)) return false;
        if (colon != std::string_view::npos) rest = server.substr(colon);
    }
    if (!rest.empty()) {
        // A colon with nothing after it is refused, not read as the default port.
        const auto port = parsePort(rest.substr(1));
        if (!port) return false;
        address.port = *port;
    }
    address.host = std::string(host);
    return true;
}

}  // namespace

std::optional<RequestAddress> splitAddress(std::string_view url) {
    RequestAddress address;
    if (startsWithNoCase(url, "http://")) {
        url.remove_prefix(7);
    } else if (startsWithNoCase(url, "https://")) {
        url.remove_prefix(8);
        address.tls = true;
        address.port = 443;
    }
    const size_t slash = url.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view server = url.substr(0, slash);
    const std::string_view target = url.substr(slash);
    if (!splitServer(server, address)) return std::nullopt;
    // The target goes into the request line as it stands, where a line break would end the line
    // early and a zero byte would cut the C string. The explicit length 3 keeps the zero in the
    // search set.
    if (target.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return std::nullopt;
    address.server = std::string(server);
    address.target = std::string(target);
    return address;
}

}  // namespace platform
