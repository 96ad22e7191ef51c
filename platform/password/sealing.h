#pragma once

#include <string>

#include "platform/password/key_store.h"
#include "platform/password/password.h"

namespace platform {

// Sealing and opening against given key stores; sealPassword and openPassword pass the
// real ones. Sealing uses the Secret Service when it can be used, else the key file.
std::string sealPassword(const std::string& plain, KeyStores stores);
OpenedPassword openPassword(const std::string& stored, KeyStores stores);

// Start of every sealed value. A password typed by a user hardly starts with a brace, the
// program's name and a dash; the version digit that follows lets a later form be told apart.
inline constexpr std::string_view kSealedPrefix = "{veltrask-sealed-";

}  // namespace platform
