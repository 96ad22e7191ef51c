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

// Everything Internet Options keep for the user's connections: the network's
// proxy script, searched for or at a given address, and the fixed proxy,
// which serves when no script is set or none is found.
struct SystemProxySettings {
    bool autoDetect = false;     // "Automatically detect settings" (WPAD)
    std::string autoConfigUrl;   // "Use automatic configuration script"
    WindowsProxySettings fixed;  // "Use a proxy server"
};

// The settings as the proxy variables proxyFor reads ("http_proxy", "https_proxy",
// "no_proxy"). "<local>" (names without a dot) becomes the loopback names; a
// "*.domain" pattern becomes the domain, which covers its sub-domains.
std::map<std::string, std::string> proxyVariablesFrom(const WindowsProxySettings& settings);

}  // namespace platform
