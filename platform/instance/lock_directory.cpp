#include "platform/instance/lock_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// A directory we may keep locks in: ours, not a link, and nobody else may
// write into it (or even look: another user must not see our locks).
bool isPrivateDirectory(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Makes the folder (mode 0700) when it is missing; true when it is private.
bool privateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isPrivateDirectory(path);
}

std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value == '/') ? value : "";
}

}  // namespace

std::string lockDirectory() {
    if (std::string runtime = absoluteEnv("XDG_RUNTIME_DIR"); !runtime.empty()) {
        if (isPrivateDirectory(runtime)) return runtime;
    }
    // The shared temporary folder: another user may have taken our name
    // there first, so only a folder that is ours and private will do.
    std::string tmp = absoluteEnv("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    if (std::string folder = tmp + "/veltrask-" + std::to_string(geteuid()); privateFolder(folder))
        return folder;
    // Else the user's own cache folder, which nobody else can write into.
    std::string cache = absoluteEnv("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = absoluteEnv("HOME");
        if (home.empty()) return "";
        cache = home + "/.cache";
        mkdir(cache.c_str(), 0700);
    }
    if (std::string folder = cache + "/veltrask-locks"; privateFolder(folder)) return folder;
    return "";
}

}  // namespace platform
