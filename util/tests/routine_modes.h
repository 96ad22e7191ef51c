#pragma once

#include <string>

namespace testsupport {

// The settings file routine's modes, as its callers pass them.
constexpr unsigned char kRead = 1;
constexpr unsigned char kWrite = 0;
// What result holds before the call; a write must leave it so.
inline const std::string kUntouched = "<untouched>";

}  // namespace testsupport
