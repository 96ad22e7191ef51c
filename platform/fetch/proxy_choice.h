#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Looks up an environment variable; nothing when it is unset or empty.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The variables proxyFor reads, by name, with the values they have.
using ProxyVariables = std::map<std::string, std::string, std::less<>>;

// The variables proxyFor reads that are set and not empty in the process environment now.
ProxyVariables proxyVariablesInEnvironment();

// A lookup in `values` that keeps its own copy of them.
EnvLookup lookupIn(ProxyVariables values);

// The variables proxyFor reads, as they stand now in the process environment: a snapshot the
// transfer thread can read while the environment itself is left alone.
EnvLookup proxyEnvironmentSnapshot();

// Whether the environment names a proxy for some scheme; if it does, the system's own proxy
// settings play no part.
bool environmentNamesAProxy(const EnvLookup& env);

// The proxy a request to `host` goes through, read from the environment by the same rules the
// HTTP library applies on its own: "http_proxy" (lower case only) for plain HTTP,
// "https_proxy" or "HTTPS_PROXY" for TLS, then "all_proxy" or "ALL_PROXY"; no proxy when
// "no_proxy" (or "NO_PROXY") names the host. The decision is made here, and handed to the
// library as made, because the request line depends on it: a plain-HTTP request through a
// proxy carries the whole address.
std::optional<std::string> proxyFor(bool tls, std::string_view host, const EnvLookup& env);

// Whether a no-proxy list ("*", or names, domains and IP addresses with optional CIDR bits,
// separated by commas or spaces) covers the host.
bool noProxyCovers(std::string_view host, std::string_view noProxy);

// Whether the proxy speaks HTTP (no scheme, http:// or https://), as opposed to SOCKS, which
// only tunnels and so takes the request unchanged.
bool isHttpProxy(std::string_view proxy);

}  // namespace platform
