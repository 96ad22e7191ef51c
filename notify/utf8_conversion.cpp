#include "notify/utf8_conversion.h"

#include <cstdint>
#include <cstring>

namespace notify {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr const char* kNullSymbol = "\xE2\x90\x80";   // U+2400

// The range the byte after a lead must fall in; later continuation bytes
// are always 0x80-0xBF. The narrower ranges after E0, ED, F0 and F4 keep out
// overlong forms, surrogate halves and codes past U+10FFFF.
struct Lead {
    int length = 0;  // 0: the byte starts no sequence
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
};

constexpr Lead leadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {};
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Three-byte characters the text boxes would take for line or frame breaks
// of their own: E2 80 A8/A9 (U+2028, U+2029), EF B7 90/91 (U+FDD0, U+FDD1).
bool breaksLinesInTextBoxes(const unsigned char* sequence) {
    return (sequence[0] == 0xE2 && sequence[1] == 0x80 && (sequence[2] == 0xA8 || sequence[2] == 0xA9)) ||
           (sequence[0] == 0xEF && sequence[1] == 0xB7 && (sequence[2] == 0x90 || sequence[2] == 0x91));
}

// Length of the run at `from` of bytes that come through unchanged: ASCII
// but NUL. Looked at eight bytes at a time, as most of a response is such
// a run, and then copied whole.
std::size_t plainRun(const unsigned char* text, std::size_t n, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        const std::uint64_t zeroByte = (word - kOnes) & ~word & kHighs;
        if ((word & kHighs) | zeroByte) break;
    }
    while (i < n && text[i] != 0 && text[i] < 0x80) ++i;
    return i - from;
}

// How many bytes from `at` make one well-formed sequence (its length), or,
// for an ill-formed part, its bytes as a negative number.
int sequenceAt(const unsigned char* text, std::size_t n, std::size_t at) {
    const Lead lead = leadOf(text[at]);
    if (lead.length == 0) return -1;
    const std::size_t left = n - at;
    if (left < 2 || text[at + 1] < lead.secondLow || text[at + 1] > lead.secondHigh) return -1;
    for (int k = 2; k < lead.length; ++k) {
        if (static_cast<std::size_t>(k) >= left || !isContinuation(text[at + k])) return -k;
    }
    return lead.length;
}

}  // namespace

std::string convertFromUtf8(const std::string& response) {
    const auto* text = reinterpret_cast<const unsigned char*>(response.data());
    const std::size_t n = response.size();
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n;) {
        if (const std::size_t run = plainRun(text, n, i)) {
            out.append(response, i, run);
            i += run;
            if (i == n) break;
        }
        if (text[i] == 0) {
            out += kNullSymbol;
            ++i;
            continue;
        }
        const int length = sequenceAt(text, n, i);
        if (length < 0) {
            out += kReplacement;
            i += static_cast<std::size_t>(-length);
        } else {
            if (length == 3 && breaksLinesInTextBoxes(text + i)) {
                out += kReplacement;
            } else {
                out.append(response, i, static_cast<std::size_t>(length));
            }
            i += static_cast<std::size_t>(length);
        }
    }
    return out;
}

}  // namespace notify
