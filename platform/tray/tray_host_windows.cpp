#include <windows.h>

#include "platform/tray/tray_host.h"

namespace platform {

// On Windows the notification area belongs to the shell's task bar. At
// logon the program may start before it; the task bar's window tells when
// it is there. There is no status notifier bus.
TrayHostSighting lookForTrayHost() {
    TrayHostSighting sighting;
    sighting.xTraySelectionOwned = FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
    return sighting;
}

bool statusNotifierHostRegistered() {
    return false;
}

std::vector<std::string> registeredStatusNotifierItems() {
    return {};
}

}  // namespace platform
