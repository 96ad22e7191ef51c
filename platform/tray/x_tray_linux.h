#pragma once

#include <xcb/xcb.h>

namespace platform {

// The names a status notifier watcher is met by on the session bus.
inline constexpr const char* kStatusNotifierWatcherService = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kStatusNotifierWatcherPath = "/StatusNotifierWatcher";

// The X tray of the display's default screen: the selection its owner holds
// (_NET_SYSTEM_TRAY_S<screen>) and that screen's root window, where a new
// owner announces itself.
struct XTray {
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_window_t root = XCB_NONE;
};
XTray xTrayOf(xcb_connection_t* connection);

// True for the client message a new owner of `selection` sends the root
// window (type MANAGER, 32-bit items: time, selection, owner window). Sent
// with SendEvent, its type byte carries the synthetic bit.
bool announcesXTrayOwner(const xcb_generic_event_t& event, xcb_atom_t manager,
                         xcb_atom_t selection);

}  // namespace platform
