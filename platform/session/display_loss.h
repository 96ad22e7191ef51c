#pragma once

#include <functional>

namespace platform {

// The display going away (the X server ends, or the compositor that ran it
// quits) is an end of the session like any other. The toolkit would end the
// process there and then with a failure code; while a DisplayLossWatch
// lives, the process instead runs lastWords at that moment, on the
// user-interface thread and with every object still alive, and then ends
// with code 0. Nothing is drawn any more: lastWords saves, it does not show.
//
// On Windows the logon's end comes through EndSignals: nothing to watch.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> lastWords);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

}  // namespace platform
