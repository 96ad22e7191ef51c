#pragma once

#include <chrono>

#include "platform/password/key_store.h"

namespace platform {

// The calls run on the user-interface thread, at start and whenever the
// settings are saved: the wait stays well below the shortest poll period
// (2 s), so ticks and responses are never held up for long.
inline constexpr std::chrono::milliseconds kSecretServiceLimit{750};

}  // namespace platform

// What the secrets module (libveltrask-secrets.so) gives the program: the
// Secret Service key store (SecretServiceKeyStore), each call bounded by the
// given limit. The caller owns the store.
using NewSecretServiceKeyStore = platform::KeyStore*(long long limitMilliseconds);
inline constexpr const char* kNewSecretServiceKeyStoreSymbol = "veltrask_new_secret_service_store";
