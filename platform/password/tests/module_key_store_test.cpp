/*
 * Checks sealing and opening when the secrets module cannot be loaded. The fixture lets
 * ModuleKeyStore look only in an empty folder and keeps a working key file store beside it, so a
 * wrongly taken fallback would show up as a key file. The bus variable decides which reason is
 * expected: no bus, or no module.
 */
#include "platform/password/module_key_store.h"

#include <gtest/gtest.h>

#include "platform/password/key_file_key_store.h"
#include "platform/password/sealing.h"
#include "platform/password/tests/test_environment.h"
#include "util/app_error.h"

namespace platform {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The secrets module as a broken install leaves it: not in its folder.
class MissingSecretsModule : public ::testing::Test {
protected:
    TempDir empty;
    TempDir home;
    ModuleKeyStore store{ProgramModule("secrets", "The Secret Service", {empty.path().string()})};
    KeyFileKeyStore keyFile{home.path() / "veltrask"};
    const std::string missing =
        "The Secret Service is not available: the program's file libveltrask-secrets.so cannot "
        "be loaded (it is not in " + empty.path().string() + ")";
};

TEST_F(MissingSecretsModule, WithoutABusTheModuleIsNotOpened) {
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    // The module is missing here too, yet the reason names the bus, which shows that the bus is
    // checked first.
    EXPECT_EQ(store.find().reason, "no desktop session bus");
    EXPECT_EQ(store.findOrCreate().reason, "no desktop session bus");
}

TEST_F(MissingSecretsModule, SealingFailsWithTheReasonInsteadOfFallingToTheKeyFile) {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    try {
        sealPassword("secret", KeyStores{store, keyFile});
        ADD_FAILURE() << "sealed without the Secret Service";
    } catch (const util::AppError& error) {
        // The text lacks sealPassword's own "The password cannot be protected: ", so the exception
        // has to come from the store's findOrCreate. It passes by the branch that would try the
        // key file.
        EXPECT_EQ(std::string(error.what()), missing);
    }
    EXPECT_FALSE(std::filesystem::exists(keyFile.keyFilePath()));
}

// A store that hands out the key file's key under the Secret Service's name.
class SecretServiceTagged : public KeyStore {
public:
    explicit SecretServiceTagged(KeyStore& keys) : keys_(keys) {}
    std::string_view tag() const override { return "secret-service"; }
    KeyLookup find() override { return keys_.find(); }
    KeyLookup findOrCreate() override { return keys_.findOrCreate(); }

private:
    KeyStore& keys_;
};

TEST_F(MissingSecretsModule, APasswordItSealedStaysUnopenedAsWithTheStoreAway) {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    SecretServiceTagged tagged(keyFile);
    // The header now names "secret-service" although the key came from the key file, so no running
    // Secret Service is needed to get such a line.
    const std::string sealed = sealPassword("secret", KeyStores{tagged, keyFile});

    const KeyLookup lookup = store.find();
    EXPECT_EQ(lookup.status, KeyLookup::Status::Unavailable);
    EXPECT_EQ(lookup.reason, missing);
    const OpenedPassword opened = openPassword(sealed, KeyStores{store, keyFile});
    // StoreUnavailable rather than CannotOpen: the tag leads to the module's store, and the key
    // file is not tried although it holds the right key.
    EXPECT_EQ(opened.status, OpenedPassword::Status::StoreUnavailable);
    EXPECT_EQ(opened.plain, "");
}

}  // namespace
}  // namespace platform
