/*
 * Finds the running program through the /proc/self/exe link; a failed read gives an empty string.
 */
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/files/executable_path.h"

namespace platform {

std::string runningExecutablePath() {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    // readlink writes no closing zero, so n sets the length.
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace platform
