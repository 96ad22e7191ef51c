#pragma once

#include <sodium.h>

#include <array>
#include <optional>
#include <string>

#include "util/secret_string.h"

namespace platform {

// The 32-byte key that seals passwords. Its bytes are wiped when it goes away.
class SecretKey {
public:
    static constexpr std::size_t kSize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;

    SecretKey() = default;
    SecretKey(const SecretKey& other) = default;
    SecretKey& operator=(const SecretKey& other) = default;
    ~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

    static SecretKey random();
    // The key from its stored text (unpadded URL-safe base64); nothing when the text is not one.
    static std::optional<SecretKey> fromText(const char* text, std::size_t length);
    // The stored text of the key; the caller wipes it after use.
    std::string toText() const;

    const unsigned char* data() const { return bytes_.data(); }

private:
    std::array<unsigned char, kSize> bytes_{};
};

// Makes libsodium ready; false when it cannot start (no random source).
bool sodiumReady();

// Base64 as the stored forms use it: URL-safe alphabet without padding, so the text
// holds nothing a settings file line could mistake for a separator or comment.
std::string toBase64(const unsigned char* bytes, std::size_t length);
std::optional<std::string> fromBase64(const char* text, std::size_t length);

}  // namespace platform
