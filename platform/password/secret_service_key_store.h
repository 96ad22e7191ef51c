#pragma once

#include <libsecret/secret.h>

#include <chrono>

#include "platform/password/key_store.h"

namespace platform {

// Keeps the password key in the user's Secret Service (the desktop keyring), under a schema
// of the program's own, in the default collection.
//
// The store never waits for a person: without a session bus it does not call the service at
// all (no bus is started for it), a locked keyring counts as unavailable instead of asking
// for its password, and every call is cancelled after a time limit.
class SecretServiceKeyStore : public KeyStore {
public:
    // The calls run on the user-interface thread, at start and whenever the
    // settings are saved: the wait stays well below the shortest poll period
    // (2 s), so ticks and responses are never held up for long.
    static constexpr std::chrono::milliseconds kDefaultLimit{750};

    explicit SecretServiceKeyStore(std::chrono::milliseconds limit = kDefaultLimit);

    // The schema the key is stored under, with its one attribute "purpose".
    static const SecretSchema* schema();
    static constexpr const char* kPurposeAttribute = "purpose";
    static constexpr const char* kPurpose = "settings-password";

    std::string_view tag() const override { return "secret-service"; }
    KeyLookup find() override;
    KeyLookup findOrCreate() override;

private:
    std::chrono::milliseconds limit_;
};

}  // namespace platform
