/*
 * Converts a settings file between its stored bytes and 8-bit text. Decoding picks the form from
 * the leading mark, strips the mark and turns UTF-16 into UTF-8; encoding takes the same form,
 * puts the mark back and reverses the conversion. The caller has to carry the encoding from one to
 * the other. The two UTF-16 converters mirror each other, and both let a lone surrogate through as
 * a three-byte form so that it survives the round trip.
 */
#include "util/settings_file_encoding.h"

#include <cstddef>

namespace util {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

std::string_view markOf(SettingsEncoding encoding) {
    switch (encoding) {
        case SettingsEncoding::Utf8WithMark:
            return kUtf8Mark;
        case SettingsEncoding::Utf16LittleEndian:
            return kUtf16LittleEndianMark;
        case SettingsEncoding::Utf16BigEndian:
            return kUtf16BigEndianMark;
        case SettingsEncoding::EightBit:
            break;
    }
    return {};
}

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A lone surrogate takes the three-byte form like any other unit below 0x10000.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example, U+20AC gives E2 82 AC: the top 4 bits, then 6, then 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) -> char32_t {
        // Plain char may be signed; without the cast a byte above 127 would spread its sign bits
        // into the unit.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (char32_t{first} << 8 | second) : (char32_t{second} << 8 | first);
    };
    std::string text;
    // Only a first size: a unit from 0x800 up can turn its two bytes into three, and the string
    // then grows.
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unitAt(i);
        if (isHighSurrogate(c) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            // Each half carries 10 bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
            ++i;
        }
        appendUtf8(text, c);
    }
    if (bytes.size() % 2 != 0) appendUtf8(text, kReplacement);
    return text;
}

struct Character {
    char32_t codePoint;
    std::size_t length;
};

// The character that starts at pos. The three-byte forms of surrogates count as
// characters; anything else that is not UTF-8 gives U+FFFD for its longest
// start that could still have become a character (at least one byte).
Character characterAt(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1};
    std::size_t following = 0;
    // The range allowed for the next byte. Some leads narrow it for the first following byte:
    // after E0 or F0 a lower byte would be an overlong form, and after F4 a higher one would pass
    // U+10FFFF. ED is not narrowed, which is what admits the surrogate forms.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // 80 to C1 and F5 to FF cannot start a character.
        return {kReplacement, 1};
    }
    for (std::size_t k = 1; k <= following; ++k) {
        if (pos + k >= text.size()) return {kReplacement, k};
        const auto next = static_cast<unsigned char>(text[pos + k]);
        // The offending byte is left out of the length, so it is read again as a possible start:
        // E2 82 41 gives one U+FFFD of length 2, then the letter A.
        if (next < low || next > high) return {kReplacement, k};
        c = (c << 6) | (next & 0x3F);
        // The narrowed range holds for the first following byte only.
        low = 0x80;
        high = 0xBF;
    }
    return {c, following + 1};
}

// The unit must be below 0x10000. 0x20AC is written as 20 AC in big-endian order and as AC 20 in
// little-endian order.
void appendUnit(std::string& out, char32_t unit, bool bigEndian) {
    const auto highByte = static_cast<char>(unit >> 8);
    const auto lowByte = static_cast<char>(unit & 0xFF);
    out += bigEndian ? highByte : lowByte;
    out += bigEndian ? lowByte : highByte;
}

std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Character character = characterAt(text, pos);
        // The length is at least 1 even for a faulty byte, so the loop moves on.
        pos += character.length;
        const char32_t c = character.codePoint;
        if (c < 0x10000) {
            appendUnit(bytes, c, bigEndian);
        } else {
            // The reverse of the joining in utf16ToUtf8: U+1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            appendUnit(bytes, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
            appendUnit(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
        }
    }
    return bytes;
}

}  // namespace

SettingsText decodeSettingsFile(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark))
        return {SettingsEncoding::Utf8WithMark, std::string(bytes.substr(kUtf8Mark.size()))};
    if (bytes.starts_with(kUtf16LittleEndianMark)) {
        return {SettingsEncoding::Utf16LittleEndian,
                utf16ToUtf8(bytes.substr(kUtf16LittleEndianMark.size()), false)};
    }
    if (bytes.starts_with(kUtf16BigEndianMark)) {
        return {SettingsEncoding::Utf16BigEndian,
                utf16ToUtf8(bytes.substr(kUtf16BigEndianMark.size()), true)};
    }
    return {SettingsEncoding::EightBit, std::string(bytes)};
}

std::string encodeSettingsFile(SettingsEncoding encoding, std::string_view text) {
    // The mark goes in even when the text is empty, so a file of the mark alone keeps its form;
    // for EightBit it is empty and adds nothing.
    std::string bytes(markOf(encoding));
    switch (encoding) {
        case SettingsEncoding::EightBit:
        case SettingsEncoding::Utf8WithMark:
            bytes += text;
            break;
        case SettingsEncoding::Utf16LittleEndian:
            bytes += utf8ToUtf16(text, false);
            break;
        case SettingsEncoding::Utf16BigEndian:
            bytes += utf8ToUtf16(text, true);
            break;
    }
    return bytes;
}

}  // namespace util
