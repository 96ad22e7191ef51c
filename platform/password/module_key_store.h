#pragma once

#include <memory>

#include "platform/modules/program_module.h"
#include "platform/password/key_store.h"
#include "platform/password/secrets_module.h"

namespace platform {

// The Secret Service key store, from the secrets module (libveltrask-secrets.so),
// so libsecret and GIO are mapped only once a password is sealed or opened.
// Without a session bus the module is not opened: the store is unavailable
// then, as the Secret Service's own store says. A module that cannot be
// opened leaves a sealed password unopened (unavailable), and sealing a new
// one fails with util::AppError rather than going quietly to the key file.
class ModuleKeyStore : public KeyStore {
public:
    explicit ModuleKeyStore(ProgramModule module = secretsModule(),
                            std::chrono::milliseconds limit = kSecretServiceLimit);

    static ProgramModule secretsModule();

    std::string_view tag() const override { return "secret-service"; }
    KeyLookup find() override;
    KeyLookup findOrCreate() override;

private:
    KeyStore& loaded();

    ProgramModule module_;
    std::chrono::milliseconds limit_;
    std::unique_ptr<KeyStore> store_;
};

}  // namespace platform
