#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform {

// What can be seen of a tray host: a StatusNotifierWatcher on the session
// bus, whether a host has registered with it, and an owner of the X tray
// selection (_NET_SYSTEM_TRAY_S<screen>; on Windows, the task bar's
// notification area).
struct TrayHostSighting {
    bool statusNotifierWatcher = false;
    bool statusNotifierHost = false;
    bool xTraySelectionOwned = false;
};

// True when the tray icon can be made now and will be shown. The X tray
// counts only while no watcher waits for its host: a panel that offers both
// is given the time to register its host, so that the icon goes to it as a
// status notifier item.
bool trayHostReady(const TrayHostSighting& sighting);

// Looks at the session bus (only where one is named) and at the X display
// (only on the xcb platform). Needs the application object.
TrayHostSighting lookForTrayHost();

// Whether a status notifier host is registered now: the test the toolkit
// makes once, when the first tray icon is made, to choose between a status
// notifier item and an X tray icon.
bool statusNotifierHostRegistered();

// The items the status notifier watcher lists (empty without a watcher).
std::vector<std::string> registeredStatusNotifierItems();

// True when the watcher lists its items as "<unique bus name>@<object
// path>" (":1.42@/StatusNotifierItem") rather than "<service>/<path>". That
// watcher belongs to the host whose primary click opens the item's exported
// menu and never calls Activate: the form of the list is the one thing
// that host shows of itself before the user clicks, and its name is not
// needed to read it.
bool itemsListedAsConnectionAtPath(const std::vector<std::string>& items);

}  // namespace platform
