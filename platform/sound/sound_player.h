#pragma once

#include <string>

namespace platform {

// Starts playing a wave file and returns at once; the file plays to its end
// through the desktop's sound server. An empty name, a file that cannot be
// played or no sound server plays nothing and reports nothing.
void playSoundFile(const std::string& path);

// The desktop's default beep.
void beep();

}  // namespace platform
