#pragma once

class QWidget;

namespace platform {

// Keeps a top-level window above normal windows from now on, also across
// hiding and showing and across a close from the window system (which lets
// the native window go). A shown window keeps its native window: no flicker,
// no lost place.
void keepAboveOtherWindows(QWidget* window);

}  // namespace platform
