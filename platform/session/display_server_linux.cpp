/*
 * Feeds the process's own environment to the shared rules and writes a chosen platform back to it.
 */
#include <cstdlib>

#include "platform/session/display_server.h"

namespace platform {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // Unset reads as empty: a std::string must not be built from null.
    return value ? value : "";
}

}  // namespace

DisplayEnvironment displayEnvironment() {
    return {environment("WAYLAND_DISPLAY"), environment("DISPLAY"), environment("QT_QPA_PLATFORM"),
            environment("XDG_SESSION_TYPE")};
}

bool graphicalSessionAvailable() {
    return graphicalSessionNamed(displayEnvironment());
}

void preferXWayland() {
    const std::string platform = chosenPlatform(displayEnvironment());
    // Overwriting loses no user choice: the result is non-empty only when QT_QPA_PLATFORM was
    // empty.
    if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace platform
