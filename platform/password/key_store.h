#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/password/secret_key.h"

namespace platform {

// What a key store said when asked for the password key.
struct KeyLookup {
    enum class Status {
        Found,        // key holds the key
        Missing,      // the store answers but holds no key
        Unavailable,  // the store cannot be reached or used now (no session, locked, refused file)
        Damaged,      // the store holds something that is not a key
    } status;
    std::optional<SecretKey> key;
    std::string reason;  // why it is not Found, for error texts; never holds key material

    static KeyLookup found(SecretKey key) { return {Status::Found, std::move(key), {}}; }
    static KeyLookup missing(std::string why) { return {Status::Missing, {}, std::move(why)}; }
    static KeyLookup unavailable(std::string why) {
        return {Status::Unavailable, {}, std::move(why)};
    }
    static KeyLookup damaged(std::string why) { return {Status::Damaged, {}, std::move(why)}; }
};

// A place that keeps the per-user password key.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The name the sealed form records, so an opener asks the store that sealed it.
    virtual std::string_view tag() const = 0;
    // The key if the store holds one; never creates a key.
    virtual KeyLookup find() = 0;
    // The key, made and stored first when the store answers but holds none.
    virtual KeyLookup findOrCreate() = 0;
};

// The two stores, in the order sealing tries them.
struct KeyStores {
    KeyStore& secretService;
    KeyStore& keyFile;
};

}  // namespace platform
