/*
 * Derives a title and a folder from an executable's path, working on the text alone, and finds the
 * path of the running program through /proc.
 */
#include "platform/shell/app_identity.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace platform {

std::string applicationTitle(const std::string& executablePath) {
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole text is the name.
    std::string name = executablePath.substr(executablePath.rfind('/') + 1);
    // The name ends at its first dot: "/opt/MyTool.v2.bin" gives "MyTool", which the loop turns
    // into "Mytool".
    name = name.substr(0, name.find('.'));
    // Only ASCII letters change case: bytes of multi-byte characters stay.
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
    }
    if (name.size() > 255) {
        std::size_t cut = 255;
        // Never end inside a UTF-8 sequence: step back over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

std::string applicationDirectory(const std::string& executablePath) {
    const std::size_t slash = executablePath.rfind('/');
    return slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
}

std::string runningExecutablePath() {
    std::vector<char> buf(PATH_MAX + 1);
    // readlink adds no terminating null, so the string is built from the returned length; a
    // failure gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace platform
