#pragma once

#include <string>

namespace app {

// The main window's caption, which also titles the program's desktop notices.
inline constexpr char kMainWindowCaption[] = "Veltrask - Morvane systems";

// The application title: the executable's file name without its directory,
// cut at its first dot, every character after the first in lower case, at
// most 255 bytes. "Tray.Notifier" gives "Tray", "PAGER.BIN" gives "Pager".
std::string applicationTitle(const std::string& executablePath);

// The directory of the executable with its trailing separator: the full
// path cut after its last "/".
std::string applicationDirectory(const std::string& executablePath);

}  // namespace app
