/*
 * Runs waylandSession and chosenPlatform over one table of environments. The values are passed in
 * directly, so the display settings of the machine running the test play no part.
 */
#include "platform/session/display_server.h"

#include <gtest/gtest.h>

namespace {

struct PlatformCase {
    const char* what;
    // Filled in the order WAYLAND_DISPLAY, DISPLAY, QT_QPA_PLATFORM, XDG_SESSION_TYPE.
    platform::DisplayEnvironment environment;
    bool wayland;
    const char* platform;
};

TEST(DisplayServer, AWaylandSessionWithAnXDisplayRunsOnXWaylandUnlessTheUserChose) {
    const PlatformCase cases[] = {
        {"sway with XWayland", {"wayland-1", ":0", "", ""}, true, "xcb"},
        {"session type only", {"", ":0", "", "wayland"}, true, "xcb"},
        {"user chose wayland", {"wayland-1", ":0", "wayland", "wayland"}, true, ""},
        {"user chose xcb", {"wayland-1", ":0", "xcb", ""}, true, ""},
        {"Wayland without XWayland", {"wayland-1", "", "", "wayland"}, true, ""},
        {"X11 session", {"", ":0", "", "x11"}, false, ""},
        {"nothing named", {"", "", "", ""}, false, ""},
    };
    for (const auto& c : cases) {
        // The row's label is added to a failure, since the line number is the same for every row.
        EXPECT_EQ(platform::waylandSession(c.environment), c.wayland) << c.what;
        EXPECT_EQ(platform::chosenPlatform(c.environment), c.platform) << c.what;
    }
}

}  // namespace
