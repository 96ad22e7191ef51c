#pragma once

#include <string>

namespace app {

// The text the error box shows for an error message: a full stop is added
// when the message's last character sorts after ".".
std::string errorBoxText(const std::string& message);

}  // namespace app
