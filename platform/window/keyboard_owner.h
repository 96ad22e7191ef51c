#pragma once

namespace platform {

// Whether a window of another program has the keyboard now. False when no
// window has it, when one of this program's windows has it, and where the
// window system does not say (a Wayland session).
bool keyboardWithAnotherProgram();

}  // namespace platform
