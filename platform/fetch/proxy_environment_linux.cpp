/*
 * Takes the proxy variables from the process environment alone.
 */
#include "platform/fetch/proxy_choice.h"

namespace platform {

EnvLookup proxyEnvironmentSnapshot() {
    return lookupIn(proxyVariablesInEnvironment());
}

}  // namespace platform
