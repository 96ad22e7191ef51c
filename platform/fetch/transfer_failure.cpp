#include "platform/fetch/transfer_failure.h"

namespace platform {

FetchFailure failureFromResult(CURLcode result, const std::string& errorText,
                               const std::string& server) {
    const std::string libraryText = errorText.empty() ? curl_easy_strerror(result) : errorText;
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return {FailureKind::NotFound, 0, "the name of " + server + " was not found"};
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {FailureKind::NotFound, 0, "the proxy's name was not found"};
        case CURLE_COULDNT_CONNECT:
            return {FailureKind::Refused, 0, server + " refused the connection"};
        case CURLE_OPERATION_TIMEDOUT:
            return {FailureKind::NoAnswer, 0, "no answer in time"};
        // The connection ended before the answer did: reset, closed before the stated length
        // or the last chunk, or closed before any answer.
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return {FailureKind::CutShort, 0, "the answer broke off before its end"};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return {FailureKind::TlsRefused, 0, libraryText};
        // An HTTP/0.9 answer (a body without a status line) or one that is not HTTP at all.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
            return {FailureKind::NotHttp, 0, "the answer is not HTTP"};
        default:
            return {FailureKind::Other, 0, libraryText};
    }
}

}  // namespace platform
