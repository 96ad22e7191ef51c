#pragma once

class QWidget;

namespace platform {

// Both place a window by its outer size, frame included. A window that the
// window manager has not framed yet is placed again once its frame appears.

// Centres a top-level window on the desktop (the rectangle that spans all
// screens), never above or left of the desktop's corner.
void centreOnDesktop(QWidget* window);

// Centres a window on the primary screen by its outer size:
// left = (screen width - window width) / 2, top likewise, integer division.
void centreOnPrimaryScreen(QWidget* window);

}  // namespace platform
