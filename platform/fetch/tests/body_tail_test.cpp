#include "platform/fetch/body_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct TailCase {
    const char* name;
    std::vector<std::string> chunks;
    std::size_t cap;
    std::string kept;
};

TEST(BodyTail, KeepsTheLastPartFromALineStartAndCountsTheWholeLength) {
    const TailCase cases[] = {
        {"under the cap: whole", {"ab\n", "cd\n"}, 10, "ab\ncd\n"},
        {"exactly the cap: whole", {"ab\ncd\n"}, 6, "ab\ncd\n"},
        {"cut right after a line end", {"aaaa\n", "bbb\n", "cc\n"}, 7, "bbb\ncc\n"},
        {"cut inside a line: from the next line on", {"aaaa\nbbb\n", "cc\n"}, 6, "cc\n"},
        {"cut inside a line, kept part grown in pieces", {"aaaa\nbbb\n", "cc\n"}, 8, "bbb\ncc\n"},
        {"CR LF lines", {"one\r\ntwo\r\nthree\r\n"}, 11, "three\r\n"},
        {"no further line start: the end of the newest line", {"x\n", "yyyyyyyyyy"}, 6, "yyyyyy"},
        {"one chunk longer than the cap", {"old\n", "1234\n56789\n"}, 7, "56789\n"},
        {"cap reached by many small chunks", {"a\n", "b\n", "c\n", "d\n", "e\n", "f\n"}, 5,
         "e\nf\n"},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string kept;
        BodyTail tail(kept, c.cap);
        std::uint64_t whole = 0;
        for (const std::string& chunk : c.chunks) {
            tail.append(chunk.data(), chunk.size());
            whole += chunk.size();
        }
        tail.finish();
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(tail.fullLength(), whole);
        EXPECT_LE(kept.size(), c.cap);
    }
}

// However long the body runs, the buffer stays within a quarter above the cap.
TEST(BodyTail, MemoryStaysNearTheCapForAnEndlessBody) {
    const std::size_t cap = 64 * 1024;
    std::string kept;
    BodyTail tail(kept, cap);
    const std::string chunk = std::string(999, 'x') + "\n";
    std::size_t largest = 0;
    for (int i = 0; i < 2000; ++i) {
        tail.append(chunk.data(), chunk.size());
        largest = std::max(largest, kept.capacity());
    }
    tail.finish();
    EXPECT_EQ(tail.fullLength(), 2000u * chunk.size());
    EXPECT_LE(largest, cap + cap / 4 + 64);
    EXPECT_LE(kept.size(), cap);
    EXPECT_EQ(kept.front(), 'x');
    EXPECT_EQ(kept.size() % chunk.size(), 0u) << "starts at a line start";
}

}  // namespace
}  // namespace platform
