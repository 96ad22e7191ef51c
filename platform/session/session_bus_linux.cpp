#include "platform/session/session_bus.h"

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
// The bus address that the D-Bus libraries take for "there is no bus".
constexpr const char* kNoBus = "disabled:";
}  // namespace

void keepFromStartingASessionBus() {
    if (!sessionBusNamed()) setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
}

bool sessionBusNamed() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0' && std::strcmp(address, kNoBus) != 0;
}

}  // namespace platform
