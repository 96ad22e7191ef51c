// Sealing with the key in a real Secret Service. These cases run only through
// run_with_keyring.sh, each in a session bus and keyring of its own, since some of them
// lock the keyring or remove the key.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>

#include "platform/password/password.h"
#include "platform/password/secret_service_key_store.h"
#include "platform/password/tests/test_environment.h"
#include "util/app_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Status = OpenedPassword::Status;
using testing::ScopedEnv;
using testing::TempDir;

// Both headers end with the colon, so a match covers the whole store tag and not just its
// beginning.
const std::string kSecretServiceHeader = "{veltrask-sealed-1}secret-service:";
const std::string kKeyFileHeader = "{veltrask-sealed-1}key-file:";

// Direct libsecret calls that look at or change the keyring behind the store's back.
class Keyring {
public:
    // These calls pass no cancellable and so have no time limit, unlike the store's own. A failed
    // connection is recorded by check() and leaves service_ null.
    Keyring() {
        GError* error = nullptr;
        service_ = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        check(error, "connect");
    }
    ~Keyring() {
        if (service_ != nullptr) g_object_unref(service_);
    }

    // Items under the password key's schema, locked ones included.
    int keyItems() {
        GError* error = nullptr;
        // SECRET_SEARCH_ALL is needed because libsecret otherwise returns a single match, and a
        // second key would go uncounted. Secrets are neither loaded nor unlocked, since the
        // attributes are enough to count items in a locked keyring.
        GList* items = secret_service_search_sync(service_, SecretServiceKeyStore::schema(),
                                                  attributes(), SECRET_SEARCH_ALL, nullptr, &error);
        check(error, "search");
        const int count = static_cast<int>(g_list_length(items));
        g_list_free_full(items, g_object_unref);
        return count;
    }

    // Having nothing to remove is not an error for libsecret, so a test that relies on the key
    // being gone checks keyItems() afterwards.
    void removeKey() {
        GError* error = nullptr;
        secret_service_clear_sync(service_, SecretServiceKeyStore::schema(), attributes(), nullptr,
                                  &error);
        check(error, "clear");
    }

    // Stores under the same schema and attribute as the real key, so the store's search finds this
    // text as its own. The attribute pairs are variadic and must end with a null pointer.
    void storeKeyText(const char* text) {
        GError* error = nullptr;
        secret_password_store_sync(SecretServiceKeyStore::schema(), SECRET_COLLECTION_DEFAULT,
                                   "damaged key", text, nullptr, &error,
                                   SecretServiceKeyStore::kPurposeAttribute,
                                   SecretServiceKeyStore::kPurpose, nullptr);
        check(error, "store");
    }

    // The fatal assertion only leaves this method, and the calling test goes on; it also requires
    // the return type to stay void.
    void lockDefaultCollection() {
        GError* error = nullptr;
        SecretCollection* collection = secret_collection_for_alias_sync(
            service_, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
        check(error, "default collection");
        ASSERT_NE(collection, nullptr) << "the keyring has no default collection";
        GList* objects = g_list_append(nullptr, collection);
        secret_service_lock_sync(service_, objects, nullptr, nullptr, &error);
        // Frees the list cells only; the collection's reference is dropped separately on the next
        // line.
        g_list_free(objects);
        g_object_unref(collection);
        check(error, "lock");
    }

private:
    GHashTable* attributes() {
        if (attributes_ == nullptr) {
            attributes_ = g_hash_table_new(g_str_hash, g_str_equal);
            g_hash_table_insert(attributes_,
                                const_cast<char*>(SecretServiceKeyStore::kPurposeAttribute),
                                const_cast<char*>(SecretServiceKeyStore::kPurpose));
        }
        return attributes_;
    }

    // Takes over the error and frees it, so callers must not touch it afterwards. The failure is
    // non-fatal and the caller carries on.
    static void check(GError* error, const char* what) {
        if (error != nullptr) {
            ADD_FAILURE() << what << ": " << error->message;
            g_error_free(error);
        }
    }

    SecretService* service_ = nullptr;
    GHashTable* attributes_ = nullptr;
};

class SecretServiceSealing : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, so without the variable no case changes
    // the keyring of whoever runs the tests. The value must also match the fixture: with "none"
    // the cases of this class are skipped and those of SecretServiceWithoutKeyring run.
    void SetUp() override {
        const char* keyring = std::getenv("VELTRASK_TEST_KEYRING");
        if (keyring == nullptr || std::string(keyring) != expectedKeyring()) {
            GTEST_SKIP() << "needs run_with_keyring.sh";
        }
    }
    // A virtual call works here because SetUp runs after the whole fixture is constructed.
    virtual const char* expectedKeyring() const { return "unlocked"; }

    fs::path keyFile() const { return config.path() / "veltrask" / "password.key"; }

    // Has to come before configEnv, whose initialiser reads its path.
    TempDir config;
    ScopedEnv configEnv{"XDG_CONFIG_HOME", config.path().string()};
};

TEST_F(SecretServiceSealing, RoundTripKeepsOneKeyInTheKeyring) {
    Keyring keyring;
    // Starting from zero is what lets the count of 1 below prove that the two seals made a single
    // key.
    ASSERT_EQ(keyring.keyItems(), 0);

    const std::string first = sealPassword("pa ss&#%word");
    EXPECT_TRUE(first.starts_with(kSecretServiceHeader)) << first;
    const std::string second = sealPassword("another one");
    EXPECT_TRUE(second.starts_with(kSecretServiceHeader)) << second;

    EXPECT_EQ(openPassword(first).status, Status::Opened);
    EXPECT_EQ(openPassword(first).plain, "pa ss&#%word");
    EXPECT_EQ(openPassword(second).plain, "another one");
    EXPECT_EQ(keyring.keyItems(), 1) << "the second seal reuses the key";
    EXPECT_FALSE(fs::exists(keyFile())) << "no key file while the keyring answers";
}

// With no bus the key may still exist, so the result is StoreUnavailable and not CannotOpen, while
// new seals go to the key file.
TEST_F(SecretServiceSealing, WithoutSessionBusTheStoreIsUnavailableNotWrong) {
    const std::string sealed = sealPassword("secret");
    ASSERT_TRUE(sealed.starts_with(kSecretServiceHeader)) << sealed;

    const std::optional<std::string> busAddresses[] = {std::nullopt, ""};
    for (const auto& bus : busAddresses) {
        SCOPED_TRACE(bus ? "empty bus address" : "no bus address");
        // Lives for one pass of the loop, so the real bus address is back for the check after it.
        ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", bus);
        const OpenedPassword opened = openPassword(sealed);
        EXPECT_EQ(opened.status, Status::StoreUnavailable);
        EXPECT_EQ(opened.plain, "");

        const std::string fallback = sealPassword("secret");
        EXPECT_TRUE(fallback.starts_with(kKeyFileHeader)) << fallback;
        EXPECT_EQ(openPassword(fallback).plain, "secret");
    }
    EXPECT_EQ(openPassword(sealed).plain, "secret") << "opens again once the bus is back";
}

// Here the service answers and reports no key, which is final for the old line, so opening gives
// CannotOpen. The next seal gets Missing from find() and goes on to create().
TEST_F(SecretServiceSealing, KeyGoneCannotOpenAndANewKeyIsMade) {
    Keyring keyring;
    const std::string sealed = sealPassword("secret");
    keyring.removeKey();
    ASSERT_EQ(keyring.keyItems(), 0);

    EXPECT_EQ(openPassword(sealed).status, Status::CannotOpen);
    const std::string resealed = sealPassword("secret");
    EXPECT_TRUE(resealed.starts_with(kSecretServiceHeader)) << resealed;
    EXPECT_EQ(keyring.keyItems(), 1);
    EXPECT_EQ(openPassword(resealed).plain, "secret");
    // The new key is random and unrelated to the old one, so having a key in the keyring again
    // does not help the old line.
    EXPECT_EQ(openPassword(sealed).status, Status::CannotOpen) << "the old key stays gone";
}

TEST_F(SecretServiceSealing, DamagedKeyCannotOpenAndIsNotReplaced) {
    Keyring keyring;
    // The spaces are outside the base64 alphabet, so SecretKey::fromText gives nothing and the
    // lookup ends as damaged.
    keyring.storeKeyText("not a key");
    // 80 characters decode to 60 bytes, more than the 40 of nonce and tag, so the line is not
    // refused merely for being too short.
    const std::string sealed = kSecretServiceHeader + std::string(80, 'A');

    EXPECT_EQ(openPassword(sealed).status, Status::CannotOpen);
    // A damaged key stops sealing altogether: there is no fallback to the key file and no new key,
    // and the damaged item stays in place.
    EXPECT_THROW(sealPassword("secret"), util::AppError);
    EXPECT_EQ(keyring.keyItems(), 1);
}

// A locked keyring would have to ask for its password; the store counts as unavailable
// instead, and sealing turns to the key file without storing a second key.
TEST_F(SecretServiceSealing, LockedKeyringHoldingTheKeyIsUnavailable) {
    Keyring keyring;
    const std::string sealed = sealPassword("secret");
    ASSERT_TRUE(sealed.starts_with(kSecretServiceHeader)) << sealed;
    // Locked only after sealing, so the search meets a locked item and find() itself reports the
    // store as unavailable.
    keyring.lockDefaultCollection();

    EXPECT_EQ(openPassword(sealed).status, Status::StoreUnavailable);
    const std::string fallback = sealPassword("secret");
    EXPECT_TRUE(fallback.starts_with(kKeyFileHeader)) << fallback;
    EXPECT_EQ(openPassword(fallback).plain, "secret");
    EXPECT_EQ(keyring.keyItems(), 1);
}

// With no item to find, the search ends as missing and create() is reached; its check of the
// locked default collection is what prevents a new key here.
TEST_F(SecretServiceSealing, LockedKeyringWithoutKeyGetsNoKey) {
    Keyring keyring;
    keyring.lockDefaultCollection();

    const std::string sealed = sealPassword("secret");
    EXPECT_TRUE(sealed.starts_with(kKeyFileHeader)) << sealed;
    EXPECT_EQ(openPassword(sealed).plain, "secret");
    EXPECT_EQ(keyring.keyItems(), 0);
}

// A session bus whose Secret Service has no login keyring: the bus may start the service on
// demand, but it has no default collection to keep a key in.
class SecretServiceWithoutKeyring : public SecretServiceSealing {
protected:
    const char* expectedKeyring() const override { return "none"; }
};

// The search finds nothing, then create() gets a null collection without an error and reports the
// store as unavailable, which sends sealing to the key file.
TEST_F(SecretServiceWithoutKeyring, SealsWithTheKeyFile) {
    const std::string sealed = sealPassword("secret");
    EXPECT_TRUE(sealed.starts_with(kKeyFileHeader)) << sealed;
    EXPECT_EQ(openPassword(sealed).plain, "secret");
    EXPECT_TRUE(fs::is_regular_file(keyFile()));
}

}  // namespace
}  // namespace platform
