#pragma once

#include <string>

namespace platform {

// Looks for a top-level window whose title is exactly `title` and asks the
// window manager to restore it and make it the active window. Does nothing
// without an X display or when no such window exists.
void bringForwardWindowTitled(const std::string& title);

}  // namespace platform
