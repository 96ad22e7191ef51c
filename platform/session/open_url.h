#pragma once

#include <string>

namespace platform {

// Opens a file (UTF-8 path, "/" or the system's separator) with the desktop's
// handler for its type, a web page with the default browser. The outcome is
// not reported: nothing to do if none opens.
void openLocalFile(const std::string& path);

}  // namespace platform
