/*
 * Runs one table of environments through the three decisions, so that each row also shows where
 * they differ for the same input.
 */
#include "platform/session/display_server.h"

#include <gtest/gtest.h>

namespace {

struct PlatformCase {
    const char* what;
    platform::DisplayEnvironment environment;
    bool wayland;
    const char* platform;
    bool graphical;  // somewhere to show windows
};

TEST(DisplayServer, XWaylandUnlessTheUserChoseAndWindowsOnlyWhereADisplayIsNamed) {
    // The inner strings follow DisplayEnvironment's field order: Wayland display, X display,
    // user's platform, session type. With only the type "wayland" set, a row is a Wayland session
    // but not a graphical one, as a type names no display.
    const PlatformCase cases[] = {
        {"sway with XWayland", {"wayland-1", ":0", "", ""}, true, "xcb", true},
        {"session type only", {"", ":0", "", "wayland"}, true, "xcb", true},
        {"user chose wayland", {"wayland-1", ":0", "wayland", "wayland"}, true, "", true},
        {"user chose xcb", {"wayland-1", ":0", "xcb", ""}, true, "", true},
        {"Wayland without XWayland", {"wayland-1", "", "", "wayland"}, true, "", true},
        {"X11 session", {"", ":0", "", "x11"}, false, "", true},
        {"user chose offscreen", {"", "", "offscreen", ""}, false, "", true},
        {"a Wayland session type, no display", {"", "", "", "wayland"}, true, "", false},
        {"nothing named", {"", "", "", ""}, false, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::waylandSession(c.environment), c.wayland) << c.what;
        // Compares text, not pointers: chosenPlatform() returns a std::string.
        EXPECT_EQ(platform::chosenPlatform(c.environment), c.platform) << c.what;
        EXPECT_EQ(platform::graphicalSessionNamed(c.environment), c.graphical) << c.what;
    }
}

}  // namespace
