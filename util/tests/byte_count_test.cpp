#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "util/byte_count.h"

namespace {

// Against a plain count, on lengths around the 16-byte steps and past the
// 255 steps after which each lane's count is added up, with the byte
// everywhere (where a lane would overflow) or here and there.
TEST(ByteCount, CountsAsAPlainCountDoesOverEveryLength) {
    for (const char byte : {'\n', '\xff'}) {
        for (const std::size_t length : {0, 1, 15, 16, 17, 255 * 16 - 1, 255 * 16, 255 * 16 + 1, 3 * 255 * 16 + 7}) {
            std::string everywhere(length, byte);
            std::string sparse(length, 'a');
            for (std::size_t i = 0; i < length; i += 7) sparse[i] = byte;
            for (const std::string& text : {everywhere, sparse}) {
                EXPECT_EQ(util::countByte(text, byte), static_cast<std::size_t>(std::count(text.begin(), text.end(), byte)))
                    << "length " << length;
            }
        }
    }
}

}  // namespace
