#pragma once

class QWidget;

namespace platform {

// The look the program's windows share: the button-face background and
// Tahoma at 11 pixels (8 points at 96 dots per inch) in the window-text colour.
void applyDialogLook(QWidget* window);

}  // namespace platform
