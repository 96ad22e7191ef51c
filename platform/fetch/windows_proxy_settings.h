#pragma once

#include <map>
#include <string>

namespace platform {

// The system's fixed proxy settings as Windows keeps them for the user.
struct WindowsProxySettings {
    // "host:port" for every scheme, or "http=host:port;https=host:port;..." per scheme.
    std::string proxy;
    // Hosts that go direct, separated by ";": names, "*.domain", "<local>".
    std::string bypass;
};

// The settings as the proxy variables proxyFor reads ("http_proxy", "https_proxy",
// "no_proxy"). "<local>" (names without a dot) becomes the loopback names; a
// "*.domain" pattern becomes the domain, which covers its sub-domains.
std::map<std::string, std::string> proxyVariablesFrom(const WindowsProxySettings& settings);

}  // namespace platform
