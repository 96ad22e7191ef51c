#include "notify/previous_response.h"

#include <sodium.h>

#include <utility>

namespace notify {
namespace {

using State = crypto_generichash_state;

void add(State& state, std::string_view bytes) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
}

}  // namespace

PreviousResponse::PreviousResponse() {
    // Picks the fastest hash code for this processor; the portable one
    // serves where it fails.
    [[maybe_unused]] static const bool ready = sodium_init() >= 0;
}

std::optional<std::size_t> PreviousResponse::takeGrownFrom(std::string_view response,
                                                           std::uint64_t fullLength) {
    const std::optional<Hash> before = std::exchange(hash_, std::nullopt);
    const std::size_t beforeLength = std::exchange(length_, response.size());
    if (fullLength != response.size()) return std::nullopt;

    // The hash of the bytes the previous response had, then of the whole.
    State state;
    crypto_generichash_init(&state, nullptr, 0, Hash().size());
    std::optional<std::size_t> grownFrom;
    const bool longer = before && beforeLength < response.size();
    if (longer) {
        add(state, response.substr(0, beforeLength));
        State prefix = state;
        Hash prefixHash;
        crypto_generichash_final(&prefix, prefixHash.data(), prefixHash.size());
        if (prefixHash == *before) grownFrom = beforeLength;
        add(state, response.substr(beforeLength));
    } else {
        add(state, response);
    }
    Hash whole;
    crypto_generichash_final(&state, whole.data(), whole.size());
    hash_ = whole;
    return grownFrom;
}

}  // namespace notify
