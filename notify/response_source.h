#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fetch/fetch_failure.h"

namespace notify {

// Where the notifier's responses come from. A fetch asked for while another
// one runs is dropped. A fetch that brings a body hands it to the response
// handler on the user-interface thread, with the body's whole length (a body
// too long to keep whole comes as its last part); one that fails hands its
// reason to the failure handler. The response handler may take the response
// (move it away).
class ResponseSource {
public:
    using ResponseHandler = std::function<void(std::string& response, std::uint64_t fullLength)>;
    using FailureHandler = std::function<void(const platform::FetchFailure& failure)>;

    virtual ~ResponseSource() = default;

    // Starts fetching `address` and returns at once. The address carries the
    // password: a source that keeps a copy keeps it in a util::SecretString.
    virtual void fetch(std::string_view address) = 0;

    void setResponseHandler(ResponseHandler handler) { handler_ = std::move(handler); }
    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

protected:
    void deliver(std::string& response) { deliver(response, response.size()); }
    void deliver(std::string& response, std::uint64_t fullLength) {
        if (handler_) handler_(response, fullLength);
    }
    void deliverFailure(const platform::FetchFailure& failure) {
        if (failureHandler_) failureHandler_(failure);
    }

private:
    ResponseHandler handler_;
    FailureHandler failureHandler_;
};

}  // namespace notify
