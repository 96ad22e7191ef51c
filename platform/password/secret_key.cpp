/*
 * Makes the password key and converts keys and sealed blobs to and from base64 text. Both
 * directions share one libsodium variant, so text written here can be read back here.
 * SecretKey::fromText adds an exact length check that fromBase64 leaves to its caller.
 */
#include "platform/password/secret_key.h"

namespace platform {

namespace {
constexpr int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
}

bool sodiumReady() {
    // sodium_init gives 1 when the library is already initialised, so repeated calls still count
    // as success.
    return sodium_init() >= 0;
}

SecretKey SecretKey::random() {
    SecretKey key;
    crypto_aead_xchacha20poly1305_ietf_keygen(key.bytes_.data());
    return key;
}

std::optional<SecretKey> SecretKey::fromText(const char* text, std::size_t length) {
    SecretKey key;
    std::size_t decoded = 0;
    // A key is 32 bytes, or 43 characters. With 42 characters only 31 bytes decode and the size
    // check refuses them; 44 characters give 33 bytes, which overrun the buffer limit and fail.
    // The null end pointer makes trailing characters such as "=" an error too.
    if (sodium_base642bin(key.bytes_.data(), key.bytes_.size(), text, length, nullptr, &decoded,
                          nullptr, kBase64Variant) != 0 ||
        decoded != kSize) {
        return std::nullopt;
    }
    return key;
}

std::string SecretKey::toText() const {
    return toBase64(bytes_.data(), bytes_.size());
}

std::string toBase64(const unsigned char* bytes, std::size_t length) {
    // The encoded length counts a terminating NUL: 44 for a 32-byte key, cut to 43 below.
    std::string text(sodium_base64_encoded_len(length, kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, length, kBase64Variant);
    text.resize(text.size() - 1);  // the encoder's terminating NUL
    return text;
}

std::optional<std::string> fromBase64(const char* text, std::size_t length) {
    std::string bytes(length, '\0');  // decoded data is always shorter than its text
    std::size_t decoded = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text,
                          length, nullptr, &decoded, nullptr, kBase64Variant) != 0) {
        return std::nullopt;
    }
    bytes.resize(decoded);
    return bytes;
}

}  // namespace platform
