#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fetch/proxy_choice.h"
#include "platform/fetch/windows_proxy_settings.h"

namespace platform {

// What the system's automatic proxy search answered for one address: nothing
// when it found no script or the script failed, else the proxies the script
// names in its order ("host:port" separated by ";" or spaces), "" for DIRECT.
using AutoProxyAnswer = std::optional<std::string>;

// Where the system's proxy settings come from, made the system's way
// (systemProxySources(), in the Linux or the Windows file).
struct SystemProxySources {
    std::function<SystemProxySettings()> readSettings;
    // Runs the search the settings ask for (auto-detection, the script's address, or both).
    std::function<AutoProxyAnswer(const std::string& address, const SystemProxySettings&)>
        findAutoProxy;
};
SystemProxySources systemProxySources();

// The proxy the system's settings choose for a request to `host`: the
// script's first proxy when a script answered (none for DIRECT), else the
// fixed proxy unless its bypass list or the environment's "no_proxy" names
// the host.
std::optional<std::string> systemProxyFor(const SystemProxySettings& settings,
                                          const AutoProxyAnswer& answer, bool tls,
                                          std::string_view host, const EnvLookup& env);

// The system's choice for the fetcher's address, kept between transfers: a
// script search may download and run a script, or wait for the network's
// name service, so it runs again only after a while, when the address
// changes, or after a failed transfer. Used on the transfer thread only.
class SystemProxyChoice {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::minutes kKeepFor{5};
    // After a failed transfer the choice is made again, but no more often than this.
    static constexpr std::chrono::seconds kRecheckAfterFailure{30};

    explicit SystemProxyChoice(SystemProxySources sources,
                               std::function<Clock::time_point()> now = Clock::now);

    // `address` is what the script is asked about: the request's address without its query.
    std::optional<std::string> proxyFor(const std::string& address, bool tls,
                                        std::string_view host, const EnvLookup& env);
    void transferFailed();

private:
    SystemProxySources sources_;
    std::function<Clock::time_point()> now_;
    bool made_ = false;
    std::string address_;
    SystemProxySettings settings_;
    AutoProxyAnswer answer_;
    Clock::time_point madeAt_{};
    Clock::time_point expires_{};
};

}  // namespace platform
