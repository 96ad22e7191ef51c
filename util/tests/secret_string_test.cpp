#include "util/secret_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

using util::SecretString;
using util::WipingAllocator;

// Longer than any text a string keeps inside itself: it lives on the heap.
const std::string kLongSecret = "correct horse battery staple, and some more to be sure";
constexpr std::string_view kShortSecret = "hunter2";

bool holds(const void* bytes, std::size_t count, std::string_view text) {
    const auto* begin = static_cast<const char*>(bytes);
    return std::search(begin, begin + count, text.begin(), text.end()) != begin + count;
}

// Emptying or overwriting a short string changes its first characters only:
// no piece of the secret may be left.
bool holdsAPieceOf(const void* bytes, std::size_t count, std::string_view text) {
    for (std::size_t at = 0; at + 4 <= text.size(); ++at)
        if (holds(bytes, count, text.substr(at, 4))) return true;
    return false;
}

// Looks at every block the wiping allocator gives back, before it is freed.
struct ReleasedBlocks {
    static inline int count = 0;
    static inline int notZeroed = 0;
    static void check(const void* bytes, std::size_t size) {
        ++count;
        const auto* at = static_cast<const unsigned char*>(bytes);
        if (std::any_of(at, at + size, [](unsigned char b) { return b != 0; })) ++notZeroed;
    }
    ReleasedBlocks() {
        count = notZeroed = 0;
        WipingAllocator<char>::beforeRelease = &check;
    }
    ~ReleasedBlocks() { WipingAllocator<char>::beforeRelease = nullptr; }
};

TEST(SecretString, EveryHeapBlockIsZeroedBeforeItIsFreed) {
    ReleasedBlocks released;
    {
        SecretString grown(kLongSecret);
        for (int i = 0; i < 6; ++i) grown += kLongSecret;  // moves to bigger blocks
        SecretString copy(grown);
        SecretString assigned;
        assigned = copy;
        assigned = SecretString(kLongSecret);  // replaces a heap text with another
        SecretString moved(std::move(copy));
        moved = std::move(assigned);
        EXPECT_EQ(grown.size(), 7 * kLongSecret.size());
        EXPECT_EQ(moved, kLongSecret);
    }
    EXPECT_GE(ReleasedBlocks::count, 6);
    EXPECT_EQ(ReleasedBlocks::notZeroed, 0);
}

// A short text is kept inside the object: its bytes are zeroed where they stood.
TEST(SecretString, AShortTextLeavesNothingInTheObjectsOwnBytes) {
    alignas(SecretString) unsigned char storage[sizeof(SecretString)];
    auto* text = new (storage) SecretString(kShortSecret);
    ASSERT_TRUE(holds(storage, sizeof storage, kShortSecret)) << "the text is not kept inside";
    text->~SecretString();
    EXPECT_FALSE(holdsAPieceOf(storage, sizeof storage, kShortSecret))
        << "left behind on destruction";

    SecretString from(kShortSecret);
    const SecretString to(std::move(from));
    EXPECT_EQ(to, kShortSecret);
    EXPECT_FALSE(holdsAPieceOf(&from, sizeof from, kShortSecret))
        << "left behind in the moved-from text";

    SecretString cleared(kShortSecret);
    cleared = SecretString("x");
    EXPECT_FALSE(holdsAPieceOf(&cleared, sizeof cleared, kShortSecret))
        << "left behind on assignment";
}

TEST(SecretString, WipeZeroesAStdStringsWholeBuffer) {
    std::string text = kLongSecret + kLongSecret;
    text.resize(kLongSecret.size());  // the tail beyond the size still holds its bytes
    const char* buffer = text.data();
    const std::size_t capacity = text.capacity();
    util::wipe(text);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(text.data(), buffer) << "the buffer was given up, so it cannot be checked";
    EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == 0; }));
}

}  // namespace
