#include "platform/fetch/response_head.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool containsNoCase(std::string_view text, std::string_view word) {
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (startsWithNoCase(text.substr(i), word)) return true;
    return false;
}

}  // namespace

void ResponseHead::takeLine(std::string_view line) {
    line = trimmed(line);
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 404 Not Found": the version, three digits, the phrase (which may be empty).
        *this = ResponseHead{};
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) return;
        const std::string_view rest = line.substr(space + 1);
        if (rest.size() < 3 || !std::all_of(rest.begin(), rest.begin() + 3, [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            }))
            return;
        status = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
        reason = std::string(trimmed(rest.substr(3)));
    } else if (startsWithNoCase(line, "location:")) {
        location = std::string(trimmed(line.substr(9)));
    } else if (startsWithNoCase(line, "content-length:") ||
               (startsWithNoCase(line, "transfer-encoding:") &&
                containsNoCase(line.substr(18), "chunked"))) {
        endMarked = true;
    }
}

}  // namespace platform
