#pragma once

#include <string>

namespace platform {

// The user's home folder: HOME where it names an absolute path, else the
// password database's entry for the effective user; empty where neither does.
std::string homeFolder();

}  // namespace platform
