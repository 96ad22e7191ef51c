#pragma once

#include <string>

namespace platform {

// The directory that holds this user's single-instance locks: the session's
// runtime directory when it is usable, else a private folder of the user's
// own under the temporary directory. Returns "" when neither can be had.
std::string lockDirectory();

}  // namespace platform
