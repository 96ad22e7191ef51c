#include "util/byte_count.h"

#include <cstring>

namespace util {
namespace {

// Comparisons of these become single vector instructions wherever the
// compiler builds for.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

}  // namespace

std::size_t countByte(std::string_view text, char byte) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (at + 16 <= text.size()) {
        Bytes16 found{};  // each lane's count overflows after 255 turns
        for (int turn = 0; turn < 255 && at + 16 <= text.size(); ++turn, at += 16) {
            Bytes16 bytes;
            std::memcpy(&bytes, text.data() + at, sizeof bytes);
            found -= bytes == static_cast<unsigned char>(byte);
        }
        for (int i = 0; i < 16; ++i) count += found[i];
    }
    for (; at < text.size(); ++at) count += text[at] == byte;
    return count;
}

}  // namespace util
