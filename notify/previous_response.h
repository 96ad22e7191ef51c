#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string_view>

namespace notify {

// What is kept of the previous changed response to tell whether the next
// one only adds to it: its length and a strong hash of its bytes, never a
// second copy of a text that may be many megabytes.
class PreviousResponse {
public:
    PreviousResponse();

    // Looks at a response's bytes; returns the length of the response before
    // it when they begin with all of that one's bytes, else nullopt.
    using Check = std::function<std::optional<std::size_t>(std::string_view response)>;

    // Takes a changed response of `fullLength` bytes, of which the last
    // `keptLength` were kept, as the previous one. The check it returns is
    // run once, on any thread, with the kept bytes: it hashes them in one
    // pass and answers nullopt also when there was no response before, or
    // when either was not kept whole. Checks may run side by side: each
    // waits for the hash of the response before its own.
    Check take(std::size_t keptLength, std::uint64_t fullLength);

private:
    using Hash = std::array<unsigned char, 32>;
    // The previous response's hash once made; nullopt when it was not kept
    // whole. Not valid before the first response.
    std::shared_future<std::optional<Hash>> hash_;
    std::size_t length_ = 0;
};

}  // namespace notify
