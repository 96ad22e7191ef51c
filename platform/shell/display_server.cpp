/*
 * Steers the toolkit to X11 through the environment: in a Wayland session that also offers an X
 * display, QT_QPA_PLATFORM is set to xcb unless it already has a value. Qt reads that variable
 * while the application object is constructed, so preferXWayland has to run before that.
 */
#include "platform/shell/display_server.h"

#include <cstdlib>

namespace platform {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool waylandSession(const DisplayEnvironment& environment) {
    return !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
}

std::string chosenPlatform(const DisplayEnvironment& environment) {
    // An empty result means that the environment is left as it is.
    if (!waylandSession(environment) || environment.display.empty() ||
        !environment.qpaPlatform.empty()) {
        return "";
    }
    return "xcb";
}

DisplayEnvironment displayEnvironment() {
    return {environment("WAYLAND_DISPLAY"), environment("DISPLAY"), environment("QT_QPA_PLATFORM"),
            environment("XDG_SESSION_TYPE")};
}

void preferXWayland() {
    const std::string platform = chosenPlatform(displayEnvironment());
    if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace platform
