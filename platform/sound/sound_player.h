#pragma once

#include <string>

namespace platform {

// Starts playing a wave file and returns at once; the file plays to its end
// through the desktop's sound server. An empty name, a file that cannot be
// played or no sound server plays nothing and reports nothing.
void playSoundFile(const std::string& path);

// The desktop's default beep: on Linux the sound theme's alert sound through
// the sound server, the X bell where no server plays it; on Windows the
// system's default beep.
void beep();

}  // namespace platform
