/*
 * Decides from environment variables which proxy a request goes through, if any. The variables are
 * copied into a map, and a lookup closure over that copy answers the questions asked later, so a
 * decision does not read the process environment again. A match in the no-proxy list wins over a
 * named proxy; after that comes the variable for the scheme, then the catch-all. Hosts that parse
 * as IP addresses are compared by their bits, the others as names or domain suffixes.
 */
#include "platform/fetch/proxy_choice.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <strings.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace platform {

ProxyVariables proxyVariablesInEnvironment() {
    ProxyVariables values;
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so an empty "https_proxy" lets "HTTPS_PROXY" or
        // "all_proxy" decide.
        if (value && *value) values.emplace(name, value);
    }
    return values;
}

EnvLookup proxyEnvironmentSnapshot() {
    return lookupIn(proxyVariablesInEnvironment());
}

bool environmentNamesAProxy(const EnvLookup& env) {
    // The no-proxy names are left out: an exclusion alone names no proxy.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (env(name)) return true;
    return false;
}

EnvLookup lookupIn(ProxyVariables values) {
    // The closure owns the map, so the lookup stays valid after the caller's variables are gone.
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto it = values.find(std::string_view(name));
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

template <size_t N>
bool parseAddress(int family, std::string_view text, std::array<unsigned char, N>& out) {
    // inet_pton reads up to a terminating zero, which a view into the middle of a list does not
    // have.
    const std::string copy(text);
    return inet_pton(family, copy.c_str(), out.data()) == 1;
}

// Whether the first `bits` bits agree; all of them when bits is 0 or the full width.
template <size_t N>
bool samePrefix(const std::array<unsigned char, N>& a, const std::array<unsigned char, N>& b,
                unsigned bits) {
    if (bits == 0 || bits >= N * 8) return a == b;
    const size_t whole = bits / 8;
    if (std::memcmp(a.data(), b.data(), whole) != 0) return false;
    const unsigned rest = bits % 8;
    if (rest == 0) return true;
    const unsigned char mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

template <size_t N>
bool addressInToken(int family, const std::array<unsigned char, N>& host, std::string_view token) {
    unsigned bits = 0;
    const size_t slash = token.find('/');
    if (slash != std::string_view::npos) {
        bits = static_cast<unsigned>(std::atoi(std::string(token.substr(slash + 1)).c_str()));
        // Must come before samePrefix, which would take an oversized count as a full match. A
        // negative count wraps to a huge value and is refused too.
        if (bits > N * 8) return false;
        token = token.substr(0, slash);
    }
    std::array<unsigned char, N> network{};
    return parseAddress(family, token, network) && samePrefix(host, network, bits);
}

bool nameInToken(std::string_view name, std::string_view token) {
    if (!token.empty() && token.front() == '.') token.remove_prefix(1);
    if (token.empty() || token.size() > name.size()) return false;
    // Past this line the name is longer than the token, so the index of the character before the
    // suffix cannot wrap. "badexample.com" fails against "example.com" because that character is
    // "d".
    if (token.size() == name.size()) return equalNoCase(token, name);
    // A domain covers its sub-domains: "example.com" covers "www.example.com".
    return name[name.size() - token.size() - 1] == '.' &&
           equalNoCase(token, name.substr(name.size() - token.size()));
}

std::optional<std::string> firstSet(const EnvLookup& env,
                                    std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (auto value = env(name)) return value;
    return std::nullopt;
}

}  // namespace

bool noProxyCovers(std::string_view host, std::string_view noProxy) {
    if (noProxy == "*") return true;
    // An IPv6 host arrives in its URL brackets, which inet_pton does not accept.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    std::array<unsigned char, 4> v4{};
    std::array<unsigned char, 16> v6{};
    const bool isV4 = parseAddress(AF_INET, host, v4);
    const bool isV6 = !isV4 && parseAddress(AF_INET6, host, v6);
    if (!isV4 && !isV6 && !host.empty() && host.back() == '.') host.remove_suffix(1);

    size_t pos = 0;
    while (pos < noProxy.size()) {
        const size_t start = noProxy.find_first_not_of(", \t", pos);
        if (start == std::string_view::npos) break;
        // The last token has no separator after it; min turns npos into the end of the list.
        const size_t end = std::min(noProxy.find_first_of(", \t", start), noProxy.size());
        const std::string_view token = noProxy.substr(start, end - start);
        pos = end;
        const bool covered = isV4   ? addressInToken(AF_INET, v4, token)
                             : isV6 ? addressInToken(AF_INET6, v6, token)
                                    : nameInToken(host, token);
        if (covered) return true;
    }
    return false;
}

std::optional<std::string> proxyFor(bool tls, std::string_view host, const EnvLookup& env) {
    // The lower-case list replaces the upper-case one; the two are not merged.
    if (auto noProxy = firstSet(env, {"no_proxy", "NO_PROXY"}))
        if (noProxyCovers(host, *noProxy)) return std::nullopt;
    // Upper-case HTTP_PROXY is left alone on purpose: web servers run CGI programs with the
    // request's "Proxy:" header in it.
    if (auto proxy = tls ? firstSet(env, {"https_proxy", "HTTPS_PROXY"}) : env("http_proxy"))
        return proxy;
    return firstSet(env, {"all_proxy", "ALL_PROXY"});
}

bool isHttpProxy(std::string_view proxy) {
    const size_t colon = proxy.find("://");
    if (colon == std::string_view::npos) return true;
    const std::string_view scheme = proxy.substr(0, colon);
    return equalNoCase(scheme, "http") || equalNoCase(scheme, "https");
}

}  // namespace platform
