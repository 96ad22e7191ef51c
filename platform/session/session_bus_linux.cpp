#include "platform/session/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

// The bus address that the D-Bus libraries take for "there is no bus".
constexpr const char* kNoBus = "disabled:";

// A path in a D-Bus address: bytes other than these are written %XX.
std::string addressEscaped(const std::string& path) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("-_/.\\*", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// The user's own bus at $XDG_RUNTIME_DIR/bus, or "" where there is none.
std::string userBusAddress() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return {};
    const std::string path = std::string(runtime) + "/bus";
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return {};
    return "unix:path=" + addressEscaped(path);
}

}  // namespace

void keepFromStartingASessionBus() {
    if (sessionBusNamed()) return;
    const std::string userBus = userBusAddress();
    setenv("DBUS_SESSION_BUS_ADDRESS", userBus.empty() ? kNoBus : userBus.c_str(), 1);
}

bool sessionBusNamed() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0' && std::strcmp(address, kNoBus) != 0;
}

}  // namespace platform
