#pragma once

#include <libsecret/secret.h>

#include <chrono>

#include "platform/password/key_store.h"
#include "platform/password/secrets_module.h"

namespace platform {

// Keeps the password key in the user's Secret Service (the desktop keyring), under a schema
// of the program's own, in the default collection.
//
// The store never waits for a person: without a session bus it does not call the service at
// all (no bus is started for it), a locked keyring counts as unavailable instead of asking
// for its password, and every call is cancelled after a time limit.
class SecretServiceKeyStore : public KeyStore {
public:
    explicit SecretServiceKeyStore(std::chrono::milliseconds limit = kSecretServiceLimit);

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
