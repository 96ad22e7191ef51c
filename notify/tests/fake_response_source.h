#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "notify/response_source.h"

namespace notify::testing {

// A source without a network: records the fetches asked for, and hands over
// the responses a test gives it.
class FakeResponseSource : public ResponseSource {
public:
    std::vector<std::string> fetched;

    void fetch(std::string_view address) override { fetched.emplace_back(address); }
    void respond(std::string response) { deliver(response); }
    // A response too long to keep whole: its last part, and its whole length.
    void respondPart(std::string lastPart, std::uint64_t fullLength) { deliver(lastPart, fullLength); }
    void fail(platform::FetchFailure failure) { deliverFailure(failure); }
};

}  // namespace notify::testing
