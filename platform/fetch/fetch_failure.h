#pragma once

#include <string>

namespace platform {

// Why a poll brought no response. The poll cycle keeps the last one, so that
// the user can be told why the data source has gone quiet.
enum class FailureKind {
    NoAddress,    // the address cannot be requested: not http or https, or no server
    NotFound,     // the server's name does not resolve
    Refused,      // the connection was refused or could not be made
    NoAnswer,     // nothing, or too little, arrived within the time limits
    CutShort,     // the answer broke off before its end
    HttpStatus,   // an answer with a status of 400 or more
    TlsRefused,   // the secure connection could not be set up or verified
    BadRedirect,  // a redirect to another scheme, or too many of them
    EmptyBody,    // an answer without a body
    NotHttp,      // the server's answer is not HTTP
    Other,        // anything else: out of memory, the network library
};

struct FetchFailure {
    FailureKind kind = FailureKind::Other;
    // For HttpStatus: the status and the reason phrase the server sent with it.
    int httpStatus = 0;
    std::string detail;
};

}  // namespace platform
