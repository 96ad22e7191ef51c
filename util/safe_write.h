#pragma once

#include <string>
#include <string_view>

namespace util {

// The mode of the files we write on POSIX systems: readable and writable by
// their owner only (the settings file holds the sealed password). An existing
// file keeps what it has of these bits and loses everything else.
inline constexpr unsigned kPrivateFileMode = 0600;

// Replaces the contents of the file at path with bytes so that the file never ends up
// cut short: the bytes go to a new file beside it, which is flushed to disk and then
// renamed over the old one. When path is a symbolic link the link's target is replaced
// and the link stays. On POSIX systems the new file gets the existing one's permission
// bits within kPrivateFileMode, a new file kPrivateFileMode; on Windows a file takes the
// access rules of its folder.
// On any failure the old file keeps its bytes, no temporary file is left behind, and
// util::AppError is thrown with cannotCreateFileMessage(). A file that we may not write
// (by its owner or its mode) is refused and left exactly as it is. Where the folder takes
// no new file but the file itself may be written, it is rewritten in place and synced.
// Temporary files left by saves whose process has gone are removed.
void writeFileSafely(const std::string& path, std::string_view bytes);

// "Cannot create file "<path>". <system reason>": the message of every failure to create
// or write a file.
std::string cannotCreateFileMessage(const std::string& path, int errorNumber);

}  // namespace util
