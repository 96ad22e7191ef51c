#include "util/secret_string.h"

namespace util {

void wipeBytes(void* bytes, std::size_t count) noexcept {
    volatile unsigned char* at = static_cast<volatile unsigned char*>(bytes);
    while (count-- > 0) *at++ = 0;
#if defined(__GNUC__)
    // The zeros count as read by anything: no later optimisation removes them.
    __asm__ __volatile__("" : : "r"(bytes) : "memory");
#endif
}

void wipe(std::string& text) noexcept {
    // capacity() + 1: the terminating NUL's place may have held a character before.
    wipeBytes(text.data(), text.capacity() + 1);
    text.clear();
}

SecretString::SecretString(SecretString&& other) noexcept : text_(std::move(other.text_)) {
    // A short text was copied out of the other's own bytes, which still hold it.
    other.clear();
}

SecretString& SecretString::operator=(const SecretString& other) {
    if (this != &other) {
        clear();
        text_ = other.text_;
    }
    return *this;
}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
    if (this != &other) {
        clear();
        text_ = std::move(other.text_);
        other.clear();
    }
    return *this;
}

void SecretString::clear() noexcept {
    wipeBytes(text_.data(), text_.capacity() + 1);
    text_.clear();
}

SecretString SecretString::zeros(std::size_t count) {
    SecretString text;
    text.text_.assign(count, '\0');
    return text;
}

SecretString& SecretString::operator+=(std::string_view more) {
    text_.append(more.data(), more.size());
    return *this;
}

SecretString& SecretString::operator+=(char c) {
    text_.push_back(c);
    return *this;
}

}  // namespace util
