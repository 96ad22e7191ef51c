#pragma once

namespace platform {

// Where no session bus is named, the desktop libraries would start one of
// their own (autolaunch) that outlives the program. Name none instead:
// call before the application object exists.
void keepFromStartingASessionBus();

// True when a usable session bus is named in the environment.
bool sessionBusNamed();

}  // namespace platform
