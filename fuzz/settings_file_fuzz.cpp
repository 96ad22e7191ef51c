// Fuzzes the settings file routine: arbitrary initial file bytes, in any of its forms
// (8-bit, UTF-8 with a byte-order mark, UTF-16 of either byte order), then a write of
// one key and a read of it back. The read must give the written value (or the default
// for a blank value), must not touch the file, and the written file must keep its form
// and use CR LF only.
#include <fuzzer/FuzzedDataProvider.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>
#include <wchar.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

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

enum class Form { EightBit, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

constexpr std::string_view kMarks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

Form formOf(const std::string& bytes) {
    for (const Form form : {Form::Utf8WithMark, Form::Utf16LittleEndian, Form::Utf16BigEndian}) {
        if (bytes.starts_with(kMarks[static_cast<int>(form)])) return form;
    }
    return Form::EightBit;
}

bool isUtf16(Form form) {
    return form == Form::Utf16LittleEndian || form == Form::Utf16BigEndian;
}

// The units of a file after its mark (or its bytes, one unit each, without one).
std::u16string unitsOf(const std::string& bytes, Form form) {
    const std::string_view body =
        std::string_view(bytes).substr(kMarks[static_cast<int>(form)].size());
    if (!isUtf16(form)) return std::u16string(body.begin(), body.end());
    std::u16string units;
    for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
        const auto first = static_cast<unsigned char>(body[i]);
        const auto second = static_cast<unsigned char>(body[i + 1]);
        units += static_cast<char16_t>(form == Form::Utf16BigEndian ? first << 8 | second
                                                                    : second << 8 | first);
    }
    return units;
}

// What the program hands the routine for a UTF-16 file is UTF-8: the characters of
// text that the C library takes for UTF-8, with everything else dropped.
std::string validUtf8Only(const std::string& text) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (utf8 == locale_t{}) std::abort();
    const locale_t previous = uselocale(utf8);
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        mbstate_t state{};
        wchar_t c = 0;
        const std::size_t length = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
        if (length == 0) {  // a NUL character
            kept += '\0';
            ++i;
        } else if (length > text.size() - i || c > 0x10FFFF) {
            ++i;
        } else {
            kept.append(text, i, length);
            i += length;
        }
    }
    uselocale(previous);
    return kept;
}

// Every break the routine writes is CR LF, and the last line has one too.
bool onlyCrLfBreaks(const std::u16string& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\r' && (i + 1 == units.size() || units[i + 1] != u'\n')) return false;
        if (units[i] == u'\n' && (i == 0 || units[i - 1] != u'\r')) return false;
    }
    return units.size() >= 2 && units.ends_with(u"\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (gDirectory.empty()) makeDirectory();

    FuzzedDataProvider input(data, size);
    // 0 keeps the initial bytes as they come (mostly an 8-bit file); 1 to 3 put a mark first.
    const auto markBefore = input.ConsumeIntegralInRange<int>(0, 3);
    std::string section = withoutLineBreaks(input.ConsumeRandomLengthString(16));
    std::string key = storableKey(input.ConsumeRandomLengthString(16));
    std::string value = withoutLineBreaks(input.ConsumeRandomLengthString(64));
    const std::string initial =
        std::string(kMarks[markBefore]) + input.ConsumeRemainingBytesAsString();
    const Form form = formOf(initial);
    const std::string rawValue = value;
    if (isUtf16(form)) {
        section = validUtf8Only(section);
        // Dropping bytes may have brought a "[" to the front.
        key = storableKey(validUtf8Only(key));
        value = validUtf8Only(value);
    }
    writeFile(gPath, initial);

    std::string unused;
    util::settingsFileRoutine(gPath, section, key, value, 0, unused);
    const std::string written = readFile(gPath);
    check(formOf(written) == form, "written file changed its form");
    check(!isUtf16(form) || written.size() % 2 == 0, "written UTF-16 file holds half a unit");
    check(onlyCrLfBreaks(unitsOf(written, form)), "written file has a break other than CR LF");

    // A blank value reads back as the default; the default cannot collide with a
    // non-blank written value since it holds a line break.
    const std::string defaultValue = "\ndefault";
    std::string result;
    util::settingsFileRoutine(gPath, section, key, defaultValue, 1, result);
    check(result == (util::isBlank(value) ? defaultValue : value), "read gave another value");
    check(readFile(gPath) == written, "read of a present key changed the file");

    // A value that is not UTF-8 is stored in a UTF-16 file as the nearest text it can
    // hold; what reads back from it is then stored exactly as it stands.
    if (isUtf16(form)) {
        util::settingsFileRoutine(gPath, section, key, rawValue, 0, unused);
        const std::string withRaw = readFile(gPath);
        std::string stored;
        util::settingsFileRoutine(gPath, section, key, defaultValue, 1, stored);
        if (stored != defaultValue) {
            util::settingsFileRoutine(gPath, section, key, stored, 0, unused);
            check(readFile(gPath) == withRaw,
                  "a value read from a UTF-16 file was stored otherwise");
        }
    }
    return 0;
}
