#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/fetch/fetch_failure.h"

namespace platform {

// The failure a network library result stands for. `errorText` is the library's own message
// for it (may be empty); `server` names where the transfer went, for the reason given.
FetchFailure failureFromResult(CURLcode result, const std::string& errorText,
                               const std::string& server);

}  // namespace platform
