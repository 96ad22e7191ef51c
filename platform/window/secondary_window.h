#pragma once

class QWidget;

namespace platform {

// Makes a top-level window one of the program's secondary windows (the
// message list, the settings dialog), owned by the main window `owner`:
// centred on the desktop the first time it shows, where it was closed every
// later time, always above its owner however often it was shown before, and
// never in the task bar (only the owner has an entry there). Given before the
// window first shows; both windows are kept for the whole run.
void makeSecondaryWindow(QWidget* window, QWidget* owner);

}  // namespace platform
