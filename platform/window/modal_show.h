#pragma once

class QWidget;

namespace platform {

// Shows a top-level window modally: every other visible, enabled window of
// the program is disabled, the window is shown and activated, and the call
// returns when it has been hidden again (closed), re-enabling those windows.
// Events go on meanwhile (timers, network, the tray menu). Minimising the
// window keeps its modal show running; asking to show it again then brings it
// back. Showing a window that is already visible and not minimised fails with
// "Cannot make a visible window modal".
void showModal(QWidget* window);

}  // namespace platform
