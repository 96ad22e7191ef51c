#pragma once

class QWidget;

namespace platform {

// The look the program's windows share: the button-face background and
// Tahoma at 11 pixels (8 points at 96 dots per inch) in the window-text
// colour, larger by the desktop font's scale (fontScale).
void applyDialogLook(QWidget* window);

// The scale of the application's font, which the desktop sets.
double desktopFontScale();

// Grows a window built at its designed sizes by desktopFontScale: its size
// and, in every part placed by hand (no layout), the places of the
// controls and the pictures of its buttons. A control of a class of its
// own places its parts itself, and a layout sizes by the font already.
// Called once, when the controls are in place; at scale 1 nothing moves.
void fitToDesktopFont(QWidget* window);

}  // namespace platform
