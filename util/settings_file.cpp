#include "util/settings_file.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "util/app_error.h"
#include "util/blank_test.h"
#include "util/safe_write.h"
#include "util/settings_file_access.h"
#include "util/settings_file_encoding.h"

namespace util {

namespace {

constexpr unsigned char kReadMode = 1;

using Lines = std::vector<std::string>;

// A line ends at CR LF, a lone CR or a lone LF. A last line without a break is a
// line; a break at the very end starts no further line.
Lines splitLines(const std::string& bytes) {
    Lines lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(bytes.substr(start, i - start));
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// Every line, the last one included, ends with CR LF; no lines give 0 bytes.
std::string joinLines(const Lines& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// Only the letters A to Z fold; every other byte must match exactly, so that
// "[" never matches "{" and bytes above 127 keep their identity.
char foldAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool startsWithIgnoringAsciiCase(const std::string& line, const std::string& prefix) {
    if (line.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (foldAsciiLetter(line[i]) != foldAsciiLetter(prefix[i])) return false;
    }
    return true;
}

// Text after the closing bracket is ignored: "[General]xyz" heads section General.
bool isSectionHeader(const std::string& line, const std::string& section) {
    return startsWithIgnoringAsciiCase(line, "[" + section + "]");
}

bool isEntryFor(const std::string& line, const std::string& key) {
    return startsWithIgnoringAsciiCase(line, key + "=");
}

bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

void settingsFileRoutine(const std::string& filePath, const std::string& section,
                         const std::string& key, const std::string& value, unsigned char mode,
                         std::string& result) {
    const bool reading = mode == kReadMode;
    // A line break would end the entry early and start lines of its own,
    // which the next read takes for other keys.
    if (!reading && (holdsLineBreak(key) || holdsLineBreak(value)))
        throw AppError("Cannot create file \"" + filePath + "\". A setting cannot hold a line break");

    if (!fileExists(filePath)) createEmptyFile(filePath);
    // The lines are the file's text in the program's 8-bit form, whatever form
    // the file came in; it goes back in that same form.
    const SettingsText loaded = decodeSettingsFile(loadFile(filePath));
    Lines lines = splitLines(loaded.text);
    if (reading) result = value;

    // s is the index of the line after the section's first header; 0 means not found yet.
    std::size_t s = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (s > 0 && !line.empty() && line[0] == '[') break;
        if (isSectionHeader(line, section)) s = i + 1;
        if (s > 0 && isEntryFor(line, key)) {
            if (reading) {
                const std::string found = line.substr(key.size() + 1);
                result = isBlank(found) ? value : found;
                return;
            }
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            s = i;
            break;
        }
    }

    const std::string entry = key + "=" + value;
    if (s == 0) {
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(s), entry);
    }
    writeFileSafely(filePath, encodeSettingsFile(loaded.encoding, joinLines(lines)));
}

}  // namespace util
