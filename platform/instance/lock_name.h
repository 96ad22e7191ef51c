#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The lock's name for a title: the title itself while it is at most `fits`
// bytes long and holds no `forbidden` character; else its first 200 bytes
// (never ending inside a UTF-8 character), each `forbidden` made "_",
// followed by "-" and a digest of the whole title. So every title gets a
// name the system takes, and different titles keep different ones.
std::string lockNameFor(const std::string& title, std::size_t fits, char forbidden);

}  // namespace platform
