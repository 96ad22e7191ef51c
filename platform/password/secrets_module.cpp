/*
 * Exports a factory for the Secret Service key store under an unmangled symbol name.
 */
#include "platform/password/secrets_module.h"

#include "platform/password/secret_service_key_store.h"

extern "C" platform::KeyStore* veltrask_new_secret_service_store(long long limitMilliseconds) {
    return new platform::SecretServiceKeyStore(std::chrono::milliseconds(limitMilliseconds));
}
