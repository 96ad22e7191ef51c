#pragma once

#include <curl/curl.h>

namespace platform {

// The library's handles for the transfers of one transfer thread, kept from one transfer to
// the next: each poll then reuses their receive buffer, wake-up sockets, name cache and TLS
// sessions instead of making them afresh. Only the thread that owns them touches them.
class TransferHandles {
public:
    TransferHandles() = default;
    ~TransferHandles();
    TransferHandles(const TransferHandles&) = delete;
    TransferHandles& operator=(const TransferHandles&) = delete;

    // Makes whichever handle is still missing; false when the library cannot.
    bool ready();

    CURL* easy() const { return easy_; }
    CURLM* multi() const { return multi_; }

private:
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
};

}  // namespace platform
