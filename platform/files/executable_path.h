#pragma once

#include <string>

namespace platform {

// Full path of the running executable, with "/" between folders.
std::string runningExecutablePath();

}  // namespace platform
