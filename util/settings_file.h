#pragma once

#include <string>

namespace util {

// Reads or writes one key of one section of an ini-style settings file. Every call
// loads the whole file, scans it, and (on a write, or on a read of a missing key,
// which adds the key with its default) writes the whole file back, in the form the
// file came in: 8-bit, UTF-8 with a byte-order mark or UTF-16 of either byte order with
// one (util/settings_file_encoding.h). The text passed in and out is 8-bit: the file's
// own bytes for an 8-bit file, UTF-8 for the others.
//
// mode 1 reads: result gets the key's value, or value (the default) when the key is
// missing or its value is blank. Any other mode writes value under key; result is
// left untouched. Failures throw util::AppError.
void settingsFileRoutine(const std::string& filePath, const std::string& section,
                         const std::string& key, const std::string& value, unsigned char mode,
                         std::string& result);

}  // namespace util
