#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace notify {

// What is kept of the previous changed response to tell whether the next
// one only adds to it: its length and a strong hash of its bytes, never a
// second copy of a text that may be many megabytes.
class PreviousResponse {
public:
    PreviousResponse();

    // Takes `response`, of `fullLength` bytes of which it may be only the
    // last part, as the previous response. Returns the length of the one
    // before when `response` begins with all its bytes; nullopt when it does
    // not, when there was none, or when either was not kept whole. One pass
    // over the bytes.
    std::optional<std::size_t> takeGrownFrom(std::string_view response, std::uint64_t fullLength);

private:
    using Hash = std::array<unsigned char, 32>;
    std::optional<Hash> hash_;  // none unless the previous response was kept whole
    std::size_t length_ = 0;
};

}  // namespace notify
