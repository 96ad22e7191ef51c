#pragma once

class QWidget;

namespace platform {

// Centres a top-level window on the desktop (the rectangle that spans all
// screens) by its outer size, never above or left of the desktop's corner.
void centreOnDesktop(QWidget* window);

// Centres a window on the primary screen by its outer size:
// left = (screen width - window width) / 2, top likewise, integer division.
void centreOnPrimaryScreen(QWidget* window);

}  // namespace platform
