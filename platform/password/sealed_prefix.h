#pragma once

#include <string_view>

namespace platform {

// Start of every sealed value. A password typed by a user hardly starts with a brace, the
// program's name and a dash; the version digit that follows lets a later form be told apart.
inline constexpr std::string_view kSealedPrefix = "{veltrask-sealed-";

}  // namespace platform
