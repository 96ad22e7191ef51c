#pragma once

#include <string>

namespace platform {

// Opens an address with the desktop's handler (the default web browser for
// web pages). The outcome is not reported: nothing to do if none opens.
void openUrl(const std::string& address);

}  // namespace platform
