#pragma once

class QWidget;

namespace platform {

// Keeps a top-level window above normal windows from now on, also across
// hiding and showing. The native window is kept: no flicker, no lost place.
void keepAboveOtherWindows(QWidget* window);

}  // namespace platform
