#include "platform/fetch/network_library_memory.h"

#include <curl/curl.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "util/secret_string.h"

namespace platform {

namespace {

std::size_t usableSize(void* block) {
#ifdef _WIN32
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

void* allocate(std::size_t size) {
    return std::malloc(size);
}

void* allocateZeroed(std::size_t count, std::size_t size) {
    return std::calloc(count, size);
}

void wipeAndFree(void* block) {
    if (block == nullptr) return;
    util::wipeBytes(block, usableSize(block));
    std::free(block);
}

// Never grows in place: the old block is copied, then wiped and freed, so no
// stale copy is left where realloc would have moved away from.
void* reallocate(void* block, std::size_t size) {
    if (block == nullptr) return std::malloc(size);
    void* grown = std::malloc(std::max<std::size_t>(size, 1));
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, block, std::min(usableSize(block), size));
    wipeAndFree(block);
    return grown;
}

char* duplicate(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

void startNetworkLibraryWithWipedMemory() {
    curl_global_init_mem(CURL_GLOBAL_DEFAULT, allocate, wipeAndFree, reallocate, duplicate,
                         allocateZeroed);
}

}  // namespace platform
