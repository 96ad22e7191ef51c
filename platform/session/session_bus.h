#pragma once

namespace platform {

// Where no session bus is named, the desktop libraries would start one of
// their own (autolaunch) that outlives the program. Name the user's own bus
// instead where it runs at its usual place ($XDG_RUNTIME_DIR/bus, a socket
// the user owns, as systemd user sessions keep it), and none otherwise:
// call before the application object exists.
void keepFromStartingASessionBus();

// True when a usable session bus is named in the environment.
bool sessionBusNamed();

}  // namespace platform
