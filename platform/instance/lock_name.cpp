/*
 * Keeps a fitting title as it is, and otherwise joins a shortened, cleaned head to a digest of the
 * full title.
 */
#include "platform/instance/lock_name.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform {

std::string lockNameFor(const std::string& title, std::size_t fits, char forbidden) {
    if (title.size() <= fits && title.find(forbidden) == std::string::npos) return title;
    std::uint64_t digest = 14695981039346656037ull;  // FNV-1a: stable from run to run
    for (unsigned char c : title) digest = (digest ^ c) * 1099511628211ull;
    // 16 hex digits and the closing zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    std::size_t cut = std::min<std::size_t>(title.size(), 200);
    // Steps back over UTF-8 continuation bytes: with a three-byte character at bytes 199 to 201,
    // cut goes from 200 to 199 and the whole character is left out.
    while (cut > 0 && cut < title.size() && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
        --cut;
    std::string head = title.substr(0, cut);
    std::replace(head.begin(), head.end(), forbidden, '_');
    // At most 200 + 1 + 16 = 217 bytes.
    return head + "-" + hex;
}

}  // namespace platform
