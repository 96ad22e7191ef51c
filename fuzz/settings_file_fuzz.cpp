// Fuzzes the settings file routine: arbitrary initial file bytes, then a write of one
// key and a read of it back. The read must give the written value (or the default for
// a blank value), must not touch the file, and the written file must use CR LF only.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "util/app_error.h"
#include "util/blank_test.h"
#include "util/settings_file.h"

namespace {

std::string gDirectory;
std::string gPath;

void removeDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(gDirectory, ignored);
}

// One directory per process, on tmpfs when there is one so that fsync costs nothing.
void makeDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string root = base != nullptr ? base : "";
    if (root.empty()) root = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = root + "/settings-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    gDirectory = pattern;
    gPath = gDirectory + "/settings.ini";
    std::atexit(removeDirectory);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) std::abort();
}

// The format cannot hold a line break inside a section name, key or value: the file
// would read back as two lines. Drop CR and LF from everything generated.
std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// A key that begins with "[" cannot be stored either: its own line would end the section
// body before it is found. Any other byte, "=" and a later "[" included, is fair game.
std::string storableKey(std::string key) {
    key = withoutLineBreaks(std::move(key));
    while (!key.empty() && key.front() == '[') key.erase(key.begin());
    return key;
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "settings_file_fuzz: %s\n", what);
        std::abort();
    }
}

// Every break the routine writes is CR LF, and the last line has one too.
bool onlyCrLfBreaks(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
    }
    return bytes.size() >= 2 && bytes.ends_with("\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (gDirectory.empty()) makeDirectory();

    FuzzedDataProvider input(data, size);
    const std::string section = withoutLineBreaks(input.ConsumeRandomLengthString(16));
    const std::string key = storableKey(input.ConsumeRandomLengthString(16));
    const std::string value = withoutLineBreaks(input.ConsumeRandomLengthString(64));
    const std::string initial = input.ConsumeRemainingBytesAsString();
    writeFile(gPath, initial);

    std::string unused;
    util::settingsFileRoutine(gPath, section, key, value, 0, unused);
    const std::string written = readFile(gPath);
    check(onlyCrLfBreaks(written), "written file has a break other than CR LF");

    // A blank value reads back as the default; the default cannot collide with a
    // non-blank written value since it holds a line break.
    const std::string defaultValue = "\ndefault";
    std::string result;
    util::settingsFileRoutine(gPath, section, key, defaultValue, 1, result);
    check(result == (util::isBlank(value) ? defaultValue : value), "read gave another value");
    check(readFile(gPath) == written, "read of a present key changed the file");
    return 0;
}
