#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/fetch/request_address.h"

namespace platform {

// Why a redirect's Location cannot be followed.
struct UnfollowableRedirect {
    std::string reason;
};

// The address a redirect's Location leads to: the Location resolved as a URI reference against
// the address just requested (RFC 3986, section 5.2), its fragment dropped. The old query goes
// along only where the reference leaves path and query empty, so a query (the password) reaches
// another host only where the Location itself names it. Only http and https are followed.
std::variant<std::string, UnfollowableRedirect> redirectAddress(const RequestAddress& from,
                                                                std::string_view location);

}  // namespace platform
