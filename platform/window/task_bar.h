#pragma once

class QWidget;

namespace platform {

// Keeps a secondary window of the program out of the desktop's task bar:
// only the main window has an entry there. Called from the window's show
// event, before the window system maps it, once the window has its owner
// (its transient parent).
void keepOffTaskBar(QWidget* window);

}  // namespace platform
