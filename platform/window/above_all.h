#pragma once

class QWidget;

namespace platform {

// Brings a hidden or minimised top-level window back where it was without
// making it the active one: the keys go on where the user types.
void showWithoutActivating(QWidget* window);

// Puts a shown top-level window above every other window, the program's own
// included, without making it the active one. The program's other
// windows that are up let go of it and of the program's group, which the
// window manager keeps them above, and come forward in the order they stood
// (an error box stays above the list it came from). The secondary windows
// are owned again at their next showing.
void raiseAboveAllWindows(QWidget* window);

}  // namespace platform
