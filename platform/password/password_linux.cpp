#include "platform/password/password.h"

#include "platform/password/key_file_key_store.h"
#include "platform/password/sealing.h"
#include "platform/password/module_key_store.h"

namespace platform {

// The stores are made for each call: they read the environment (session bus, configuration
// directory) at the moment the password is sealed or opened.

std::string sealPassword(std::string_view plain) {
    ModuleKeyStore secretService;
    KeyFileKeyStore keyFile(KeyFileKeyStore::defaultDirectory());
    return sealPassword(plain, KeyStores{secretService, keyFile});
}

OpenedPassword openPassword(const std::string& stored) {
    ModuleKeyStore secretService;
    KeyFileKeyStore keyFile(KeyFileKeyStore::defaultDirectory());
    return openPassword(stored, KeyStores{secretService, keyFile});
}

}  // namespace platform
