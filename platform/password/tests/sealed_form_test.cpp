// What the sealed line looks like and what opening makes of lines that are not quite it.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/password/key_file_key_store.h"
#include "platform/password/password.h"
#include "platform/password/sealing.h"
#include "platform/password/tests/test_environment.h"

namespace platform {
namespace {

using Status = OpenedPassword::Status;
using testing::ScopedEnv;
using testing::TempDir;

// Sealing here always goes to a key file in a private temporary configuration directory.
class SealedForm : public ::testing::Test {
protected:
    // The order matters: config's initialiser reads home.path(), so home has to be constructed
    // first.
    TempDir home;
    ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", ""};
    ScopedEnv config{"XDG_CONFIG_HOME", (home.path() / "config").string()};
};

// The length libsodium reports includes the terminating NUL, which the resize cuts off again. One
// byte in a padded variant needs 5 characters of buffer and leaves 4 of text.
std::string base64(const std::string& bytes, int variant) {
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), variant);
    text.resize(text.size() - 1);
    return text;
}

// Each byte becomes two lower-case digits, and the buffer has one more place for the NUL: "Xy"
// needs 5 characters and yields "5879".
std::string hex(const std::string& bytes) {
    std::string text(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    text.resize(text.size() - 1);
    return text;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

TEST_F(SealedForm, HoldsThePasswordInNoReadableForm) {
    // sodium_init() returns 0 the first time, 1 when the library is already set up and -1 on
    // failure, so both 0 and 1 are good.
    ASSERT_GE(sodium_init(), 0);
    for (const std::string password : {"correct horse battery staple", "Xy7!Xy7!Xy7!Xy7!"}) {
        SCOPED_TRACE(password);
        const std::string sealed = sealPassword(password);
        const std::string forms[] = {
            password,
            base64(password, sodium_base64_VARIANT_ORIGINAL),
            base64(password, sodium_base64_VARIANT_ORIGINAL_NO_PADDING),
            base64(password, sodium_base64_VARIANT_URLSAFE),
            base64(password, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
            hex(password),
            upper(hex(password)),
        };
        for (const std::string& form : forms) {
            EXPECT_EQ(sealed.find(form), std::string::npos) << form << " in " << sealed;
        }
        // Opening the same line again shows that it does carry the password, so the searches above
        // did not pass on unrelated text.
        EXPECT_EQ(openPassword(sealed).plain, password);
    }
}

// The prefix counts only when it is complete, in the right case and at the very first character: a
// cut prefix, capitals or one leading space make the value a plain password. It then comes back
// unchanged, with that space still in it.
TEST_F(SealedForm, ValuesWithoutThePrefixArePlainPasswords) {
    for (const std::string value :
         {"", "hunter2", "sealed1:key-file:AAAA", "{veltrask-sealed",
          " {veltrask-sealed-1}key-file:AAAA", "{VELTRASK-SEALED-1}x:y", "pa ss&#%word"}) {
        SCOPED_TRACE(value);
        const OpenedPassword opened = openPassword(value);
        EXPECT_EQ(opened.status, Status::Plain);
        EXPECT_EQ(opened.plain, value);
    }
}

// Changes one thing of a good sealed line; the payload is decoded so that single bytes of
// nonce, ciphertext and tag can be altered.
TEST_F(SealedForm, TamperedOrUnknownFormsCannotOpen) {
    const std::string header = "{veltrask-sealed-1}key-file:";
    const std::string sealed = sealPassword("secret password");
    ASSERT_TRUE(sealed.starts_with(header));
    const std::string payload = sealed.substr(header.size());
    // value() throws when the payload does not decode, which fails the test before any case is
    // built on a bad blob.
    const std::string blob = fromBase64(payload.data(), payload.size()).value();
    // Each change works on its own copy and is encoded again as valid base64, so these cases are
    // refused for their bytes and not for their encoding.
    const auto withBlob = [&](const std::function<void(std::string&)>& change) {
        std::string changed = blob;
        change(changed);
        return header +
               toBase64(reinterpret_cast<const unsigned char*>(changed.data()), changed.size());
    };

    struct Case {
        const char* name;
        std::string stored;
    };
    // An XChaCha20-Poly1305 nonce takes 24 bytes and the tag 16, so b[24] is the first byte after
    // the nonce, and a blob of 30 bytes is shorter than the 40 that nonce and tag need alone.
    // Flipping with XOR changes the byte whatever its random value was, where assigning a fixed
    // value could by chance leave it the same.
    const Case cases[] = {
        {"nonce byte flipped", withBlob([](std::string& b) { b[0] ^= 1; })},
        {"ciphertext byte flipped", withBlob([](std::string& b) { b[24] ^= 0x80; })},
        {"tag byte flipped", withBlob([](std::string& b) { b.back() ^= 1; })},
        {"last byte cut", withBlob([](std::string& b) { b.pop_back(); })},
        {"byte appended", withBlob([](std::string& b) { b.push_back('x'); })},
        {"shorter than nonce and tag", withBlob([](std::string& b) { b.resize(30); })},
        {"empty payload", header},
        {"not base64", header + "*" + payload.substr(1)},
        {"padded base64", sealed + "="},
        {"line end kept", sealed + "\n"},
        {"unknown version", "{veltrask-sealed-2}key-file:" + payload},
        {"unknown store", "{veltrask-sealed-1}floppy:" + payload},
        {"no store separator", "{veltrask-sealed-1}key-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedPassword opened = openPassword(c.stored);
        EXPECT_EQ(opened.status, Status::CannotOpen);
        // A refused line must give back no text at all, not even a partly decrypted one.
        EXPECT_EQ(opened.plain, "");
    }
    EXPECT_EQ(openPassword(sealed).status, Status::Opened) << "the untouched line still opens";
}

// A store that hands out the key file's key under the Secret Service's name.
class SameKeyOtherTag : public KeyStore {
public:
    explicit SameKeyOtherTag(KeyStore& keys) : keys_(keys) {}
    std::string_view tag() const override { return "secret-service"; }
    KeyLookup find() override { return keys_.find(); }
    KeyLookup findOrCreate() override { return keys_.findOrCreate(); }

private:
    // Borrowed, not owned: the wrapped store has to outlive this one.
    KeyStore& keys_;
};

TEST_F(SealedForm, StoreTagIsBoundToTheBlob) {
    KeyFileKeyStore keyFile(KeyFileKeyStore::defaultDirectory());
    SameKeyOtherTag relabelled(keyFile);
    // The relabelled store stands first, and the seal below is expected to carry its tag.
    const KeyStores stores{relabelled, keyFile};

    const std::string sealed = sealPassword("secret", stores);
    ASSERT_TRUE(sealed.starts_with("{veltrask-sealed-1}secret-service:")) << sealed;
    // Shows that the line opens before it is moved; without this, the refusal at the end could
    // have another cause.
    ASSERT_EQ(openPassword(sealed, stores).plain, "secret");

    // Same key behind both tags, so only the authenticated header can tell the move.
    std::string moved = sealed;
    // Swaps only the header and leaves the payload as it was, so the line now names the key file
    // store, which holds the very same key.
    moved.replace(0, std::string("{veltrask-sealed-1}secret-service:").size(),
                  "{veltrask-sealed-1}key-file:");
    EXPECT_EQ(openPassword(moved, stores).status, Status::CannotOpen);
}

}  // namespace
}  // namespace platform
