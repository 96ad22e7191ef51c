// Checks the response conversion against a reference decoder written the
// other way round (code points first, then bytes), and the newest-block walk
// against splitting the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "notify/last_block.h"
#include "notify/utf8_conversion.h"

namespace {

// Decodes to code points; nullopt where a two- or three-byte sequence is cut
// off or misses a continuation byte. Code points that cannot be shown become U+FFFD.
std::optional<std::vector<std::uint32_t>> referenceDecode(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        int extra;
        std::uint32_t cp;
        if (b < 0x80) {
            out.push_back(b == 0 ? 0xFFFD : b);
            ++i;
            continue;
        } else if (b >> 5 == 0x6) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >> 4 == 0xE) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // A four-byte lead without its three continuation bytes is a stray byte.
            bool whole = i + 3 < s.size();
            for (int k = 1; whole && k <= 3; ++k) whole = static_cast<unsigned char>(s[i + k]) >> 6 == 0x2;
            if (!whole) {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
            extra = 3;
            cp = b & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) return std::nullopt;
            const unsigned char c = s[i + k];
            if (c >> 6 != 0x2) return std::nullopt;
            cp = cp << 6 | (c & 0x3F);
        }
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
        // Characters the text boxes would take for breaks of their own.
        if (cp == 0x2028 || cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1) cp = 0xFFFD;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string encode(const std::vector<std::uint32_t>& cps) {
    std::string out;
    for (std::uint32_t cp : cps) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto converted = notify::convertFromUtf8(text);
    const auto reference = referenceDecode(text);
    if (converted.has_value() != reference.has_value()) std::abort();
    if (converted && *converted != encode(*reference)) std::abort();
    if (converted && text.find('\0') == std::string::npos && encode(*reference) == text &&
        *converted != text) {
        std::abort();  // well-formed text comes back byte for byte
    }

    const std::vector<std::string> lines = splitLines(text);
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
        if (line.compare(0, 5, "_____") == 0) {
            expected.clear();
        } else {
            expected.push_back(line);
        }
    }
    // The newest block's line count, the text given whole and a line at a time.
    std::string whole;
    for (const std::string& line : lines) whole += line + "\n";
    const int counted = notify::newestBlockLineCount([&whole](const auto& visit) { visit(whole); });
    const int countedByLine = notify::newestBlockLineCount([&lines](const auto& visit) {
        for (auto it = lines.rbegin(); it != lines.rend() && visit(*it + "\n"); ++it) {
        }
    });
    if (counted != static_cast<int>(expected.size()) || countedByLine != counted) std::abort();
    return 0;
}
