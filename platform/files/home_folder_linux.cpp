/*
 * Trusts HOME only when it is absolute, and otherwise looks up the effective user in the password
 * database.
 */
#include "platform/files/home_folder_linux.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // Returns 0 with found still null when the user has no entry. The entry's strings lie in
    // buffer, so pw_dir is copied out before returning.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace platform
