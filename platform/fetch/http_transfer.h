#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/fetch/fetch_failure.h"
#include "platform/fetch/fetch_limits.h"
#include "platform/fetch/proxy_choice.h"
#include "platform/fetch/request_address.h"
#include "platform/fetch/system_proxy_choice.h"
#include "util/secret_string.h"

namespace platform {

class TransferHandles;

// What a transfer copies from its component when the fetch starts.
struct RequestSettings {
    util::SecretString url;  // carries the password
    std::string agent;
    std::string acceptTypes;
    FetchLimits limits;
    EnvLookup proxyEnvironment;  // where it names no proxy, the system's settings choose
};

// One GET of one address, from the fetch that asks for it until its outcome has been handled.
// It runs on the fetcher's transfer thread, reads only its own copy of the settings and writes
// only into its own record; the fetcher reads the record once the transfer has ended.
class HttpTransfer {
public:
    explicit HttpTransfer(RequestSettings settings) : settings_(std::move(settings)) {}

    // Hands its body buffer on to the next transfer.
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Runs the whole transfer on the calling thread with the thread's handles and its
    // system proxy choice, and returns when it has ended and its connection is closed.
    void perform(TransferHandles& handles, SystemProxyChoice& systemProxy);

    // Asks a running transfer to stop at its next check (within about 100 ms); any thread.
    void abandon() { abandoned_.store(true); }
    bool abandoned() const { return abandoned_.load(); }

    // An answer with a status below 300 and at least one body byte arrived whole, after at
    // most the redirects the limits allow, and no limit ended the transfer.
    bool succeeded() const { return succeeded_; }
    // The body; of one longer than the body cap, its last part from a line start on.
    const std::string& response() const { return response_; }
    std::string& response() { return response_; }
    // The whole body's length, also when only its last part is kept.
    std::uint64_t fullLength() const { return fullLength_; }
    // Why it did not succeed; meaningful only then.
    const FetchFailure& failure() const { return failure_; }

private:
    void performHops(TransferHandles& handles, SystemProxyChoice& systemProxy);
    // One request of the chain; returns the address a redirect leads to, else nothing (the
    // outcome is then recorded).
    std::optional<std::string> performHop(TransferHandles& handles, SystemProxyChoice& systemProxy,
                                          const RequestAddress& address,
                                          std::chrono::milliseconds timeLeft);

    const RequestSettings settings_;
    std::atomic<bool> abandoned_{false};
    std::string response_;
    std::uint64_t fullLength_ = 0;
    bool succeeded_ = false;
    FetchFailure failure_;
};

}  // namespace platform
