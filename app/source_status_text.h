#pragma once

#include <string>

#include "notify/source_state.h"

namespace app {

// What the tray icon's tooltip says of the data source, one line, and a
// second one while a message is not yet seen. The times are the local
// clock's.
std::string trayToolTip(const notify::SourceState& state);

// Why the last poll failed, as a short phrase: "connection refused",
// "HTTP 503 Service Unavailable".
std::string failureReason(const platform::FetchFailure& failure);

// The desktop notices of an outage that has lasted, and of its end.
std::string sourceDownNotice(const notify::SourceState& state);
std::string sourceBackNotice(const notify::SourceState& state);

// A time of day on the local clock: "12:03:14", or "12:03" without seconds.
std::string clockTime(notify::SourceState::Time time, bool withSeconds);

}  // namespace app
