#pragma once

class QWidget;

namespace platform {

// Escape closes the window the way its close box does, wherever the focus
// is in it: the keyboard's way out, as a dialog's on every desktop.
void closeOnEscape(QWidget* window);

}  // namespace platform
