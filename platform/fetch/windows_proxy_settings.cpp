/*
 * Turns the Windows proxy text into the variables the proxy choice reads. Both the proxy list and
 * the bypass list are cut at ";" or a space, then translated entry by entry.
 */
#include "platform/fetch/windows_proxy_settings.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Empty parts are dropped, so doubled separators do no harm. The last part ends at the text's end,
// which puts pos one past the size and stops the loop.
std::vector<std::string> splitOn(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, pos), text.size());
        std::string part(text.substr(pos, end - pos));
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (!part.empty()) parts.push_back(part);
        pos = end + 1;
    }
    return parts;
}

}  // namespace

std::map<std::string, std::string> proxyVariablesFrom(const WindowsProxySettings& settings) {
    std::map<std::string, std::string> variables;
    for (const std::string& entry : splitOn(settings.proxy, "; ")) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // One proxy for every scheme.
            variables.emplace("http_proxy", entry);
            // emplace keeps a value already there, while the scheme entries below overwrite. So a
            // scheme's own proxy wins in either order: "b:2;http=a:1" gives a:1 for http and b:2
            // for https.
            variables.emplace("https_proxy", entry);
            continue;
        }
        const std::string scheme = entry.substr(0, equals);
        const std::string proxy = entry.substr(equals + 1);
        if (proxy.empty()) continue;
        // Entries for other schemes, such as "socks=", match neither line and are dropped.
        if (scheme == "http") variables["http_proxy"] = proxy;
        if (scheme == "https") variables["https_proxy"] = proxy;
    }
    // Without a proxy there is nothing to bypass, so no_proxy is left out too.
    if (variables.empty()) return variables;

    std::string noProxy;
    for (std::string entry : splitOn(settings.bypass, "; ")) {
        if (entry == "<local>") entry = "localhost,127.0.0.1,::1";
        else if (entry.starts_with("*.")) entry = entry.substr(2);
        else if (entry.find('*') != std::string::npos) continue;  // other patterns: not honoured
        noProxy += (noProxy.empty() ? "" : ",") + entry;
    }
    if (!noProxy.empty()) variables.emplace("no_proxy", noProxy);
    return variables;
}

}  // namespace platform
