/*
 * Turns a password into one line of text that can be stored, and turns that line back into the
 * password. Sealing asks the Secret Service for a key, or the key file when the service is
 * unavailable, and writes the tag of the store that gave the key into the header. Opening reads
 * that tag to pick the same store, then decrypts with the header as additional data. Sealing
 * reports failure by throwing AppError, while the failures openPassword finds itself come back as
 * a status with an empty password.
 */
#include "platform/password/sealing.h"

#include <sodium.h>

#include "util/app_error.h"

namespace platform {

namespace {

// The whole sealed line: "{veltrask-sealed-1}<store tag>:<base64 of nonce || ciphertext>".
// Everything before the base64 is authenticated as additional data, so a blob cannot be
// moved to another version or another store's tag without failing to open.
const std::string kVersion1 = std::string(kSealedPrefix) + "1}";

constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

std::string headerFor(std::string_view storeTag) {
    return kVersion1 + std::string(storeTag) + ":";
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

OpenedPassword notOpened(OpenedPassword::Status status) {
    return {status, {}};
}

}  // namespace

std::string sealPassword(std::string_view plain, KeyStores stores) {
    // An empty password needs no key, so none is looked up or created. It stays an empty string,
    // which openPassword then returns as Plain because the prefix is absent.
    if (plain.empty()) return {};
    if (!sodiumReady()) {
        throw util::AppError("The password cannot be protected: the cryptography library failed");
    }

    KeyStore* store = &stores.secretService;
    KeyLookup lookup = store->findOrCreate();
    std::string why = lookup.reason;
    // Only Unavailable moves on to the key file. A Damaged key in the Secret Service ends in the
    // error below, with no second key made elsewhere. When both stores fail, the message joins
    // both reasons with a semicolon.
    if (lookup.status == KeyLookup::Status::Unavailable) {
        store = &stores.keyFile;
        lookup = store->findOrCreate();
        why += "; " + lookup.reason;
    }
    if (lookup.status != KeyLookup::Status::Found) {
        throw util::AppError("The password cannot be protected: " + why);
    }

    const std::string header = headerFor(store->tag());
    // Room for nonce, ciphertext and tag in that order: "secret" takes 24 + 6 + 16 = 46 bytes. The
    // nonce pointer refers into this buffer, so it must not be resized before the base64 is made.
    std::string blob(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
    // Each seal needs a new nonce, since repeating one under the same key would expose how the
    // passwords relate. At 24 bytes it can be drawn at random without keeping a counter.
    randombytes_buf(nonce, kNonceSize);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceSize, &sealedSize, bytesOf(plain),
                                               plain.size(), bytesOf(header), header.size(),
                                               nullptr, nonce, lookup.key->data());
    return header + toBase64(nonce, kNonceSize + sealedSize);
}

OpenedPassword openPassword(const std::string& stored, KeyStores stores) {
    using Status = OpenedPassword::Status;
    if (!stored.starts_with(kSealedPrefix)) return {Status::Plain, stored};
    // A line with the prefix but another version, such as "{veltrask-sealed-2}", is refused rather
    // than returned as Plain, so sealed text is not taken for the password itself.
    if (!stored.starts_with(kVersion1)) return notOpened(Status::CannotOpen);

    // The first colon after the version ends the tag, so a store's tag must not contain one.
    const std::size_t tagEnd = stored.find(':', kVersion1.size());
    if (tagEnd == std::string::npos) return notOpened(Status::CannotOpen);
    const std::string_view tag(stored.data() + kVersion1.size(), tagEnd - kVersion1.size());
    KeyStore* store = nullptr;
    if (tag == stores.secretService.tag()) store = &stores.secretService;
    if (tag == stores.keyFile.tag()) store = &stores.keyFile;
    if (store == nullptr) return notOpened(Status::CannotOpen);

    const std::optional<std::string> blob =
        fromBase64(stored.data() + tagEnd + 1, stored.size() - tagEnd - 1);
    // At least 40 bytes are needed for nonce and tag. Without this check the subtraction that
    // sizes the plain text would wrap around.
    if (!blob || blob->size() < kNonceSize + kTagSize) return notOpened(Status::CannotOpen);
    if (!sodiumReady()) return notOpened(Status::CannotOpen);

    // Uses find, not findOrCreate, because a newly made key could not open an existing blob.
    // Unavailable is kept apart from Missing and Damaged, as the key may be reachable again later.
    const KeyLookup lookup = store->find();
    switch (lookup.status) {
        case KeyLookup::Status::Found:
            break;
        case KeyLookup::Status::Unavailable:
            return notOpened(Status::StoreUnavailable);
        case KeyLookup::Status::Missing:
        case KeyLookup::Status::Damaged:
            return notOpened(Status::CannotOpen);
    }

    const std::string header = stored.substr(0, tagEnd + 1);
    const unsigned char* nonce = bytesOf(*blob);
    util::SecretString plain = util::SecretString::zeros(blob->size() - kNonceSize - kTagSize);
    unsigned long long plainSize = 0;
    // A nonzero result means the tag did not match: another key, or a changed header, nonce or
    // ciphertext.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()),
                                                   &plainSize, nullptr, nonce + kNonceSize,
                                                   blob->size() - kNonceSize, bytesOf(header),
                                                   header.size(), nonce, lookup.key->data()) != 0) {
        return notOpened(Status::CannotOpen);
    }
    return {Status::Opened, std::move(plain)};
}

}  // namespace platform
