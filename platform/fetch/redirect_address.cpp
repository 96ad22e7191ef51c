#include "platform/fetch/redirect_address.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {

namespace {

// A URI reference taken apart as in RFC 3986, appendix B.
struct Reference {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
};

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

Reference parseReference(std::string_view text) {
    Reference ref;
    text = text.substr(0, text.find('#'));
    const size_t colon = text.find(':');
    // A colon before any "/", "?" marks a scheme; "a/b:c" is a relative path.
    if (colon != std::string_view::npos && colon > 0 && text.find_first_of("/?") > colon &&
        std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                    isSchemeChar)) {
        ref.scheme = lowered(std::string(text.substr(0, colon)));
        text.remove_prefix(colon + 1);
    }
    if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
        const size_t end = text.find_first_of("/?");
        ref.authority = std::string(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    const size_t question = text.find('?');
    ref.path = std::string(text.substr(0, question));
    if (question != std::string_view::npos) ref.query = std::string(text.substr(question + 1));
    return ref;
}

// RFC 3986, section 5.2.4.
std::string removeDotSegments(std::string input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.erase(0, 3);
        } else if (input.starts_with("./")) {
            input.erase(0, 2);
        } else if (input.starts_with("/./")) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? "/" : input.substr(3);
            const size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            const size_t next = input.find('/', 1);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

// RFC 3986, section 5.2.3: the base always has an authority.
std::string merge(const std::string& basePath, const std::string& path) {
    if (basePath.empty()) return "/" + path;
    return basePath.substr(0, basePath.rfind('/') + 1) + path;
}

}  // namespace

std::variant<std::string, UnfollowableRedirect> redirectAddress(const RequestAddress& from,
                                                                std::string_view location) {
    // Header values may come with spaces around them.
    while (!location.empty() && std::isspace(static_cast<unsigned char>(location.front())))
        location.remove_prefix(1);
    while (!location.empty() && std::isspace(static_cast<unsigned char>(location.back())))
        location.remove_suffix(1);
    if (location.empty()) return UnfollowableRedirect{"a redirect without an address"};

    // The address just requested. Its target is sent as written, so a "#" after the "?" is
    // part of the query (a password may hold one).
    const std::string baseScheme = from.tls ? "https" : "http";
    const size_t pathEnd = from.target.find_first_of("?#");
    const std::string basePath = from.target.substr(0, pathEnd);
    std::optional<std::string> baseQuery;
    if (pathEnd != std::string::npos && from.target[pathEnd] == '?')
        baseQuery = from.target.substr(pathEnd + 1);

    const Reference ref = parseReference(location);
    std::string scheme, authority, path;
    std::optional<std::string> query;
    if (ref.scheme && *ref.scheme != "http" && *ref.scheme != "https")
        return UnfollowableRedirect{"a redirect to another scheme (" + *ref.scheme + ")"};
    if (ref.scheme || ref.authority) {
        scheme = ref.scheme.value_or(baseScheme);
        if (!ref.authority) return UnfollowableRedirect{"a redirect without a server"};
        authority = *ref.authority;
        path = removeDotSegments(ref.path);
        query = ref.query;
    } else {
        scheme = baseScheme;
        authority = from.server;
        if (ref.path.empty()) {
            path = basePath;
            query = ref.query ? ref.query : baseQuery;
        } else {
            path =
                removeDotSegments(ref.path.front() == '/' ? ref.path : merge(basePath, ref.path));
            query = ref.query;
        }
    }
    if (path.empty() || path.front() != '/') path = "/" + path;
    std::string address = scheme + "://" + authority + path;
    if (query) address += "?" + *query;
    if (!splitAddress(address)) return UnfollowableRedirect{"a redirect to an unusable address"};
    return address;
}

}  // namespace platform
