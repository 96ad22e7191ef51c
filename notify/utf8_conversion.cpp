#include "notify/utf8_conversion.h"

#include <cstdint>
#include <cstring>

namespace notify {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Characters the text boxes would take for line or frame breaks of their
// own: lines end only at CR LF, LF and CR.
bool breaksLinesInTextBoxes(std::uint32_t code) {
    return code == 0x2028 || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1;
}

void appendCodePoint(std::string& out, std::uint32_t code) {
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
        breaksLinesInTextBoxes(code)) {
        out += kReplacement;
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Number of bytes in the sequence a lead byte starts; 0 for a byte that starts none.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC0 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the run at `from` of bytes that come through unchanged: ASCII
// but NUL. Looked at eight bytes at a time, as most of a response is such
// a run, and then copied whole.
std::size_t plainRun(const std::string& text, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::size_t n = text.size();
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        const std::uint64_t zeroByte = (word - kOnes) & ~word & kHighs;
        if ((word & kHighs) | zeroByte) break;
    }
    while (i < n && text[i] != '\0' && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i - from;
}

}  // namespace

std::optional<std::string> convertFromUtf8(const std::string& response) {
    std::string out;
    out.reserve(response.size());
    const std::size_t n = response.size();
    for (std::size_t i = 0; i < n;) {
        if (const std::size_t run = plainRun(response, i)) {
            out.append(response, i, run);
            i += run;
            if (i == n) break;
        }
        const auto lead = static_cast<unsigned char>(response[i]);
        const int len = sequenceLength(lead);
        if (len == 1) {
            if (lead == 0) {
                out += kReplacement;
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        if (len == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // A four-byte lead without its three continuation bytes is a stray
        // byte like any other.
        if (len == 4 && (i + 4 > n || !isContinuation(response[i + 1]) ||
                         !isContinuation(response[i + 2]) || !isContinuation(response[i + 3]))) {
            out += kReplacement;
            ++i;
            continue;
        }
        if (i + len > n) return std::nullopt;
        std::uint32_t code = lead & (0xFF >> (len + 1));
        for (int k = 1; k < len; ++k) {
            const auto next = static_cast<unsigned char>(response[i + k]);
            if (!isContinuation(next)) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        appendCodePoint(out, code);
        i += len;
    }
    return out;
}

}  // namespace notify
