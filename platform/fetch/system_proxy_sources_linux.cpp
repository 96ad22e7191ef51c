#include "platform/fetch/system_proxy_choice.h"

namespace platform {

// The desktop's own proxy settings are not read: the environment's variables are the
// system's word here.
SystemProxySources systemProxySources() {
    return {[] { return SystemProxySettings{}; },
            [](const std::string&, const SystemProxySettings&) { return AutoProxyAnswer{}; }};
}

}  // namespace platform
