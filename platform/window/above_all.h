#pragma once

class QWidget;

namespace platform {

// Brings a hidden or minimised top-level window back where it was without
// making it the active window: the keys go on where the user types.
void showWithoutActivating(QWidget* window);

// Puts a shown top-level window above every other window, the program's own
// included, without making it the active one. A window the window manager
// keeps above it as its owned one (or its group's) is let go of it first;
// the secondary windows are owned again at their next showing.
void raiseAboveAllWindows(QWidget* window);

}  // namespace platform
