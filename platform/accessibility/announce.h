#pragma once

#include <string>

class QWidget;

namespace platform {

// Has the screen reader say `text` (UTF-8) at once, for `window`, wherever
// the keyboard focus is. On Windows it is UI Automation's notification on
// the window; on Linux nothing: AT-SPI has no such call, and the program's
// own object of role notification is what screen readers speak there.
void announce(QWidget* window, const std::string& text);

}  // namespace platform
