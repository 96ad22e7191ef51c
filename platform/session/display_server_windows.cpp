#include "platform/session/display_server.h"

namespace platform {

// Windows has one display server of its own: no Wayland session, no X
// display, and no platform for the program to choose.
DisplayEnvironment displayEnvironment() {
    return {};
}

bool graphicalSessionAvailable() {
    return true;
}

void preferXWayland() {}

}  // namespace platform
