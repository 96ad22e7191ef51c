#include "notify/previous_response.h"

#include <sodium.h>

#include <memory>
#include <utility>

namespace notify {
namespace {

using State = crypto_generichash_state;

void add(State& state, std::string_view bytes) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
}

template <typename Hash>
Hash finish(State& state) {
    Hash hash;
    crypto_generichash_final(&state, hash.data(), hash.size());
    return hash;
}

}  // namespace

PreviousResponse::PreviousResponse() {
    // Picks the fastest hash code for this processor; the portable one
    // serves where it fails.
    [[maybe_unused]] static const bool ready = sodium_init() >= 0;
}

PreviousResponse::Check PreviousResponse::take(std::size_t keptLength, std::uint64_t fullLength) {
    // A check never run leaves its promise broken: the next one then
    // compares with nothing.
    auto hashMade = std::make_shared<std::promise<std::optional<Hash>>>();
    std::shared_future<std::optional<Hash>> before = std::exchange(hash_, hashMade->get_future().share());
    const std::size_t beforeLength = std::exchange(length_, keptLength);
    const bool whole = fullLength == keptLength;

    return [hashMade, before, beforeLength, whole](std::string_view response) -> std::optional<std::size_t> {
        if (!whole) {
            hashMade->set_value(std::nullopt);
            return std::nullopt;
        }
        // The hash of the bytes the previous response had, then of the whole.
        State state;
        crypto_generichash_init(&state, nullptr, 0, Hash().size());
        const bool longer = before.valid() && beforeLength < response.size();
        std::optional<Hash> prefixHash;
        if (longer) {
            add(state, response.substr(0, beforeLength));
            State prefix = state;
            prefixHash = finish<Hash>(prefix);
            add(state, response.substr(beforeLength));
        } else {
            add(state, response);
        }
        hashMade->set_value(finish<Hash>(state));
        if (!prefixHash) return std::nullopt;
        try {
            return before.get() == prefixHash ? std::optional(beforeLength) : std::nullopt;
        } catch (const std::future_error&) {
            return std::nullopt;  // the check before was never run
        }
    };
}

}  // namespace notify
