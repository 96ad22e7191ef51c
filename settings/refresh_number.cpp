#include "settings/refresh_number.h"

#include <cstdint>
#include <limits>

namespace settings {
namespace {

constexpr std::int32_t kNotANumber = 2;

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // The base check also rejects hexadecimal letters in a decimal number: "a" gives 10, which is
    // not below 10, so the result is -1.
    return v < base ? v : -1;
}

}  // namespace

std::optional<std::int32_t> readRefreshNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return std::nullopt;

    // Magnitude up to 2^31, so that the most negative number fits too.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) return std::nullopt;
        magnitude = magnitude * base + d;
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t refreshNumber(const std::string& text) {
    return readRefreshNumber(text).value_or(kNotANumber);
}

std::uint32_t pollPeriodMs(const std::string& refreshText) {
    return static_cast<std::uint32_t>(refreshNumber(refreshText)) * 1000u;
}

namespace {

void appendEscaped(util::SecretString& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

bool mayNotStandInATarget(unsigned char c) {
    return c <= 0x20 || c >= 0x7F;
}

// Where the path begins: the first "/" after the scheme's "//", or the
// first "/" of an address written without a scheme. The server name before
// it is left as written.
std::size_t targetStart(std::string_view address) {
    const std::size_t scheme = address.find("://");
    const std::size_t from = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t slash = address.find('/', from);
    return slash == std::string_view::npos ? address.size() : slash;
}

}  // namespace

util::SecretString requestAddress(std::string_view dataSource, std::string_view password) {
    if (dataSource.empty()) return {};
    const std::size_t start = targetStart(dataSource);
    util::SecretString out;
    out.reserve(dataSource.size() + 13 + 3 * password.size());
    out += dataSource.substr(0, start);
    for (std::size_t i = start; i < dataSource.size(); ++i) {
        const auto c = static_cast<unsigned char>(dataSource[i]);
        if (mayNotStandInATarget(c)) {
            appendEscaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "?extpassword=";
    for (const char ch : password) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

}  // namespace settings
