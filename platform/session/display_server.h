#pragma once

#include <string>

namespace platform {

// The environment that decides how the program meets the display.
struct DisplayEnvironment {
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
    std::string qpaPlatform;     // QT_QPA_PLATFORM, the user's own choice
    std::string sessionType;     // XDG_SESSION_TYPE
};

// A Wayland session: a Wayland display is named, or the session says so.
bool waylandSession(const DisplayEnvironment& environment);

// The platform to run on, or "" to leave the toolkit's choice alone. Where a
// Wayland session also offers an X display (XWayland) and the user has not
// chosen, it is "xcb": window managers that honour "keep above" for X11
// windows keep the alert on top, and placement works as the program asks.
std::string chosenPlatform(const DisplayEnvironment& environment);

// Whether the environment names somewhere to show windows: a Wayland or an X
// display, or a platform the user chose (offscreen, say).
bool graphicalSessionNamed(const DisplayEnvironment& environment);

// Whether this process may open windows: on Linux graphicalSessionNamed() of
// its environment (the toolkit aborts without one), on Windows always.
bool graphicalSessionAvailable();

// This process's environment.
DisplayEnvironment displayEnvironment();

// Applies chosenPlatform() to this process: call before the application
// object exists.
void preferXWayland();

}  // namespace platform
