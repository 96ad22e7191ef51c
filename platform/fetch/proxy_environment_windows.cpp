#include <windows.h>
// After windows.h: WinHTTP needs its types.
#include <winhttp.h>

#include <cstdlib>

#include "platform/fetch/proxy_choice.h"
#include "platform/fetch/windows_proxy_settings.h"
#include "util/wide_text_windows.h"

namespace platform {
namespace {

// The user's proxy settings as the system keeps them (Internet Options); empty
// texts when there is no fixed proxy.
WindowsProxySettings systemProxySettings() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return {};
    WindowsProxySettings settings;
    if (config.lpszProxy) settings.proxy = util::narrow(config.lpszProxy);
    if (config.lpszProxyBypass) settings.bypass = util::narrow(config.lpszProxyBypass);
    for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
        if (text) GlobalFree(text);
    return settings;
}

}  // namespace

// The same variables as on Linux come first (the HTTP library honours them on
// every system); where none names a proxy, the system's own settings do.
EnvLookup proxyEnvironmentSnapshot() {
    ProxyVariables values = proxyVariablesInEnvironment();
    const bool proxyNamed = values.contains("http_proxy") || values.contains("https_proxy") ||
                            values.contains("HTTPS_PROXY") || values.contains("all_proxy") ||
                            values.contains("ALL_PROXY");
    if (!proxyNamed) {
        for (auto& [name, value] : proxyVariablesFrom(systemProxySettings()))
            values.emplace(name, value);
    }
    return lookupIn(std::move(values));
}

}  // namespace platform
