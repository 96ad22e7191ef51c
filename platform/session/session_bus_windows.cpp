#include "platform/session/session_bus.h"

namespace platform {

// Windows has no session bus to start or to name.
void keepFromStartingASessionBus() {}

bool sessionBusNamed() {
    return false;
}

}  // namespace platform
