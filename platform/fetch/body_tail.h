#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Takes in a body of any length and keeps at most `cap` bytes of it: the
// last part, from the first line start in it on, so the newest lines are
// always there. The whole length is counted all the same. Memory stays
// within a quarter above the cap, however long the body runs.
class BodyTail {
public:
    BodyTail(std::string& kept, std::size_t cap) : kept_(kept), cap_(cap) {}

    // Takes the next bytes; may throw std::bad_alloc.
    void append(const char* data, std::size_t n);
    // Trims what is kept to the cap and to a line start, once the body has ended.
    void finish();

    std::uint64_t fullLength() const { return fullLength_; }
    bool cut() const { return dropped_ > 0; }

private:
    void dropFront(std::size_t n);
    void growTo(std::size_t capacity);

    std::string& kept_;
    const std::size_t cap_;
    std::uint64_t fullLength_ = 0;
    std::uint64_t dropped_ = 0;
    char lastDropped_ = '\n';
};

}  // namespace platform
