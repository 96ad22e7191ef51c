#include <cstdlib>

#include "platform/fetch/proxy_choice.h"

namespace platform {

EnvLookup proxyEnvironmentSnapshot() {
    std::map<std::string, std::string, std::less<>> values;
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) values.emplace(name, value);
    }
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto it = values.find(std::string_view(name));
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace platform
