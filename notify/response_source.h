#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace notify {

// Where the notifier's responses come from. A fetch asked for while another
// one runs is dropped. A fetch that brings a body hands it to the response
// handler on the user-interface thread, with the body's whole length (a body
// too long to keep whole comes as its last part); one that fails hands over
// nothing. The handler may take the response (move it away).
class ResponseSource {
public:
    using ResponseHandler = std::function<void(std::string& response, std::uint64_t fullLength)>;

    virtual ~ResponseSource() = default;

    // Starts fetching `address` and returns at once.
    virtual void fetch(const std::string& address) = 0;

    void setResponseHandler(ResponseHandler handler) { handler_ = std::move(handler); }

protected:
    void deliver(std::string& response) { deliver(response, response.size()); }
    void deliver(std::string& response, std::uint64_t fullLength) {
        if (handler_) handler_(response, fullLength);
    }

private:
    ResponseHandler handler_;
};

}  // namespace notify
