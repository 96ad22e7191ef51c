#include <windows.h>
// After windows.h: WinHTTP needs its types.
#include <winhttp.h>

#include <memory>

#include "platform/fetch/system_proxy_choice.h"
#include "util/wide_text_windows.h"

namespace platform {
namespace {

// How long the script's download may take at each step.
constexpr int kScriptTimeoutMs = 5000;

std::string takeText(LPWSTR text) {
    if (!text) return {};
    std::string narrow = util::narrow(text);
    GlobalFree(text);
    return narrow;
}

// The user's settings as Internet Options keep them.
SystemProxySettings readSettings() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return {};
    SystemProxySettings settings;
    settings.autoDetect = config.fAutoDetect;
    settings.autoConfigUrl = takeText(config.lpszAutoConfigUrl);
    settings.fixed.proxy = takeText(config.lpszProxy);
    settings.fixed.bypass = takeText(config.lpszProxyBypass);
    return settings;
}

// The session the script searches run in, made at the first one and kept
// for the transfer thread's life.
class ScriptSession {
public:
    ~ScriptSession() {
        if (handle_) WinHttpCloseHandle(handle_);
    }

    AutoProxyAnswer find(const std::string& address, const SystemProxySettings& settings) {
        if (!handle_) {
            handle_ = WinHttpOpen(L"Veltrask", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
            if (!handle_) return std::nullopt;
            WinHttpSetTimeouts(handle_, kScriptTimeoutMs, kScriptTimeoutMs, kScriptTimeoutMs,
                               kScriptTimeoutMs);
        }
        const std::wstring configUrl = util::widen(settings.autoConfigUrl);
        WINHTTP_AUTOPROXY_OPTIONS options{};
        if (settings.autoDetect) {
            options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
            options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
        }
        if (!configUrl.empty()) {
            options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
            options.lpszAutoConfigUrl = configUrl.c_str();
        }
        // A script on an intranet server may ask who is there: the user's logon answers.
        options.fAutoLogonIfChallenged = TRUE;
        WINHTTP_PROXY_INFO info{};
        if (!WinHttpGetProxyForUrl(handle_, util::widen(address).c_str(), &options, &info))
            return std::nullopt;
        std::string proxies = takeText(info.lpszProxy);
        takeText(info.lpszProxyBypass);
        if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) proxies.clear();
        return proxies;
    }

private:
    HINTERNET handle_ = nullptr;
};

}  // namespace

// Made on the transfer thread, and used there only.
SystemProxySources systemProxySources() {
    auto session = std::make_shared<ScriptSession>();
    return {readSettings,
            [session](const std::string& address, const SystemProxySettings& settings) {
                return session->find(address, settings);
            }};
}

}  // namespace platform
