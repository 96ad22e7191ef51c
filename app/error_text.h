#pragma once

#include <string>

namespace app {

// The text the error box shows for an error message: a full stop is added
// when the message's last character sorts after ".".
std::string errorBoxText(const std::string& message);

// The one line the program writes to the standard error stream when it is
// started where no display is named, before it ends.
inline constexpr char kNoGraphicalSessionText[] =
    "Veltrask needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY names a display.";

}  // namespace app
