#pragma once

#include <filesystem>

#include "platform/password/key_store.h"

namespace platform {

// Keeps the password key in a file of the user's private configuration directory, for
// desktops without a Secret Service. The file is made owner-only and is refused when it is
// not a regular file of the user's own that nobody else may read.
class KeyFileKeyStore : public KeyStore {
public:
    // directory: where the key file lives; an empty path means there is none.
    explicit KeyFileKeyStore(std::filesystem::path directory);

    // $XDG_CONFIG_HOME/veltrask, or ~/.config/veltrask; empty when no home can be found.
    static std::filesystem::path defaultDirectory();

    std::filesystem::path keyFilePath() const { return directory_ / "password.key"; }

    std::string_view tag() const override { return "key-file"; }
    KeyLookup find() override;
    KeyLookup findOrCreate() override;

private:
    KeyLookup create();

    std::filesystem::path directory_;
};

}  // namespace platform
