#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// Overwrites bytes with zeros in a way the compiler may not drop as a dead store.
void wipeBytes(void* bytes, std::size_t count) noexcept;

// Zeroes a std::string's whole buffer (its capacity, so a shorter value
// left over from before goes too) and empties it.
void wipe(std::string& text) noexcept;

// Wipes std::strings when the scope ends: for copies that an interface
// taking a std::string forces.
class WipeOnExit {
public:
    WipeOnExit(std::initializer_list<std::string*> texts) : texts_(texts) {}
    ~WipeOnExit() {
        for (std::string* text : texts_) wipe(*text);
    }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::vector<std::string*> texts_;
};

// An allocator that zeroes every block before giving it back, so a buffer
// left behind when a string grows holds nothing either.
template <typename T>
struct WipingAllocator {
    using value_type = T;

    // Called with each block after it is zeroed and before it is freed; for tests.
    static inline void (*beforeRelease)(const void* bytes, std::size_t count) = nullptr;

    WipingAllocator() noexcept = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        wipeBytes(p, n * sizeof(T));
        if (beforeRelease != nullptr) beforeRelease(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }

    template <typename U>
    bool operator==(const WipingAllocator<U>&) const noexcept {
        return true;
    }
};

// Text that holds a secret (a password, an address that carries one). Every
// buffer it used is zeroed before it is freed: on growth, on assignment, on
// destruction, and the one it was moved from. Short texts live inside the
// object itself; those bytes are zeroed too.
class SecretString {
public:
    using Storage = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

    SecretString() = default;
    SecretString(std::string_view text) : text_(text.data(), text.size()) {}
    SecretString(const char* text) : SecretString(std::string_view(text)) {}
    SecretString(const std::string& text) : SecretString(std::string_view(text)) {}
    SecretString(const SecretString& other) = default;
    SecretString(SecretString&& other) noexcept;
    SecretString& operator=(const SecretString& other);
    SecretString& operator=(SecretString&& other) noexcept;
    ~SecretString() { clear(); }

    // A text of count NUL bytes, for a routine that writes into data().
    static SecretString zeros(std::size_t count);

    // Zeroes the buffer and empties the text.
    void clear() noexcept;

    SecretString& operator+=(std::string_view more);
    SecretString& operator+=(char c);
    void reserve(std::size_t count) { text_.reserve(count); }

    char* data() noexcept { return text_.data(); }
    const char* data() const noexcept { return text_.data(); }
    const char* c_str() const noexcept { return text_.c_str(); }
    std::size_t size() const noexcept { return text_.size(); }
    bool empty() const noexcept { return text_.empty(); }
    std::string_view view() const noexcept { return {text_.data(), text_.size()}; }
    operator std::string_view() const noexcept { return view(); }

    friend bool operator==(const SecretString& a, std::string_view b) noexcept {
        return a.view() == b;
    }

private:
    Storage text_;
};

}  // namespace util
