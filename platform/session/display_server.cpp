/*
 * Decides from the DisplayEnvironment it is given alone, so the rules can be tried with made-up
 * values.
 */
#include "platform/session/display_server.h"

namespace platform {

bool waylandSession(const DisplayEnvironment& environment) {
    return !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
}

bool graphicalSessionNamed(const DisplayEnvironment& environment) {
    return !environment.waylandDisplay.empty() || !environment.display.empty() ||
           !environment.qpaPlatform.empty();
}

std::string chosenPlatform(const DisplayEnvironment& environment) {
    // WAYLAND_DISPLAY "wayland-1" with DISPLAY ":0" gives "xcb"; a non-empty QT_QPA_PLATFORM gives
    // "".
    if (!waylandSession(environment) || environment.display.empty() ||
        !environment.qpaPlatform.empty()) {
        return "";
    }
    return "xcb";
}

}  // namespace platform
