#include "platform/fetch/system_proxy_choice.h"

#include <algorithm>

namespace platform {

std::optional<std::string> systemProxyFor(const SystemProxySettings& settings,
                                          const AutoProxyAnswer& answer, bool tls,
                                          std::string_view host, const EnvLookup& env) {
    if (answer) {
        const std::string& list = *answer;
        const std::size_t start = list.find_first_not_of("; \t");
        if (start == std::string::npos) return std::nullopt;
        const std::size_t end = std::min(list.find_first_of("; \t", start), list.size());
        return list.substr(start, end - start);
    }
    ProxyVariables variables;
    for (auto& [name, value] : proxyVariablesFrom(settings.fixed)) variables.emplace(name, value);
    // Hosts the environment sends direct go direct past the fixed proxy too.
    std::optional<std::string> noProxy = env("no_proxy");
    if (!noProxy) noProxy = env("NO_PROXY");
    if (!variables.empty() && noProxy) {
        std::string& list = variables["no_proxy"];
        list += (list.empty() ? "" : ",") + *noProxy;
    }
    return proxyFor(tls, host, lookupIn(std::move(variables)));
}

SystemProxyChoice::SystemProxyChoice(SystemProxySources sources,
                                     std::function<Clock::time_point()> now)
    : sources_(std::move(sources)), now_(std::move(now)) {}

std::optional<std::string> SystemProxyChoice::proxyFor(const std::string& address, bool tls,
                                                       std::string_view host,
                                                       const EnvLookup& env) {
    const Clock::time_point now = now_();
    if (!made_ || address != address_ || now >= expires_) {
        settings_ = sources_.readSettings();
        const bool scripted = settings_.autoDetect || !settings_.autoConfigUrl.empty();
        answer_ = scripted ? sources_.findAutoProxy(address, settings_) : std::nullopt;
        made_ = true;
        address_ = address;
        madeAt_ = now;
        expires_ = now + kKeepFor;
    }
    return systemProxyFor(settings_, answer_, tls, host, env);
}

void SystemProxyChoice::transferFailed() {
    // The network may have changed under the choice (another proxy, or none).
    expires_ = std::min(expires_, madeAt_ + kRecheckAfterFailure);
}

}  // namespace platform
