#pragma once

class QWidget;

namespace platform {

// Makes a top-level window one of the program's secondary windows (the
// message list, the settings dialog): centred on the desktop the first time
// it shows, where it was closed every later time, and never in the task bar.
void makeSecondaryWindow(QWidget* window);

}  // namespace platform
