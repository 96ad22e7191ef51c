#pragma once

#include <string>

namespace util {

// The file operations the settings file routine needs, one file per system
// (settings_file_access_posix.cpp, settings_file_access_windows.cpp). Paths are
// UTF-8. Failures throw util::AppError with the messages the routine reports.

// True for a regular file. A directory (or a missing path) is not a file.
// Anything else that is not a regular file (a FIFO, a device, a socket) could
// block the program or swallow the settings: it is refused as a file that
// cannot be created.
bool fileExists(const std::string& path);

// Creates an empty file; an existing one that appears meanwhile keeps its bytes.
void createEmptyFile(const std::string& path);

// The whole file's bytes; only a regular file is read.
std::string loadFile(const std::string& path);

std::string notARegularFileMessage(const std::string& path);

}  // namespace util
