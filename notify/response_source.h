#pragma once

#include <functional>
#include <string>

namespace notify {

// Where the notifier's responses come from. A fetch asked for while another
// one runs is dropped. A fetch that brings a body hands it to the response
// handler on the user-interface thread; one that fails hands over nothing.
class ResponseSource {
public:
    using ResponseHandler = std::function<void(const std::string& response)>;

    virtual ~ResponseSource() = default;

    // Starts fetching `address` and returns at once.
    virtual void fetch(const std::string& address) = 0;

    void setResponseHandler(ResponseHandler handler) { handler_ = std::move(handler); }

protected:
    void deliver(const std::string& response) {
        if (handler_) handler_(response);
    }

private:
    ResponseHandler handler_;
};

}  // namespace notify
