#pragma once

#include <memory>
#include <string>

#include "notify/response_source.h"

namespace platform {
class Fetcher;
}

namespace notify {

// Responses fetched over HTTP. Destroying it abandons a transfer under way.
class WebSource : public ResponseSource {
public:
    WebSource();
    ~WebSource() override;

    void fetch(std::string_view address) override;

private:
    std::unique_ptr<platform::Fetcher> fetcher_;
};

}  // namespace notify
