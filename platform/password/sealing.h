#pragma once

#include <string>

#include "platform/password/key_store.h"
#include "platform/password/password.h"
#include "platform/password/sealed_prefix.h"

namespace platform {

// Sealing and opening against given key stores; sealPassword and openPassword pass the
// real ones. Sealing uses the Secret Service when it can be used, else the key file.
std::string sealPassword(std::string_view plain, KeyStores stores);
OpenedPassword openPassword(const std::string& stored, KeyStores stores);

}  // namespace platform
