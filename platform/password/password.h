#pragma once

#include <string>
#include <string_view>

#include "util/secret_string.h"

namespace platform {

// Seals a password for the settings file: one line of text with a version prefix.
// An empty password stays empty (nothing to hide).
// Throws util::AppError when no key store can be used; the text never holds the password.
std::string sealPassword(std::string_view plain);

struct OpenedPassword {
    enum class Status {
        Plain,             // no sealed prefix: a password kept in the clear, returned as it is
        Opened,            // sealed and opened
        StoreUnavailable,  // the key store that sealed it cannot be reached now
        CannotOpen,        // wrong key, key gone, tampered or unknown form
    } status;
    util::SecretString plain;  // empty unless Plain or Opened
};

// A value without the sealed prefix is a plain (legacy) password and comes back as it is.
OpenedPassword openPassword(const std::string& stored);

}  // namespace platform
