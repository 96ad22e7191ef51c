#pragma once

#include <functional>

class QWidget;

namespace platform {

// Escape closes the window the way its close box does, wherever the focus
// is in it: the keyboard's way out, as a dialog's on every desktop. Where
// `takenFirst` is given, Escape goes to it first (a bar open in the window
// closes before the window does): the window closes when it returns false.
void closeOnEscape(QWidget* window, std::function<bool()> takenFirst = {});

}  // namespace platform
