/*
 * Puts a key store that comes from a module behind the common store interface. Both lookups first
 * require a named session bus, then load the real store on first use and pass the call on to it.
 */
#include "platform/password/module_key_store.h"

#include "platform/password/secrets_module.h"
#include "platform/session/session_bus.h"
#include "util/app_error.h"

namespace platform {

ModuleKeyStore::ModuleKeyStore(ProgramModule module, std::chrono::milliseconds limit)
    : module_(std::move(module)), limit_(limit) {}

ProgramModule ModuleKeyStore::secretsModule() {
    return ProgramModule("secrets", "The Secret Service");
}

KeyStore& ModuleKeyStore::loaded() {
    if (!store_) {
        // A throw here leaves store_ empty, so the next call tries the module again.
        auto* make = module_.function<NewSecretServiceKeyStore>(kNewSecretServiceKeyStoreSymbol);
        store_.reset(make(limit_.count()));
    }
    return *store_;
}

KeyLookup ModuleKeyStore::find() {
    if (!sessionBusNamed()) return KeyLookup::unavailable("no desktop session bus");
    try {
        return loaded().find();
    } catch (const util::AppError& error) {
        return KeyLookup::unavailable(error.what());
    }
}

KeyLookup ModuleKeyStore::findOrCreate() {
    if (!sessionBusNamed()) return KeyLookup::unavailable("no desktop session bus");
    return loaded().findOrCreate();
}

}  // namespace platform
