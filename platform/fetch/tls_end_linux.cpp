/*
 * Records whether the server sent TLS's close_notify alert, using OpenSSL's message callback. The
 * address of the caller's record travels through libcurl to onTlsContext, and from there to
 * onMessage.
 */
#include <openssl/ssl.h>

#include "platform/fetch/tls_end.h"

namespace platform {

namespace {

void onMessage(int written, int, int contentType, const void* data, size_t length, SSL*,
               void* user) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // An alert is a level byte, then a description byte. Messages written by this side are
    // skipped, as its own close says nothing about the server's.
    if (!written && contentType == SSL3_RT_ALERT && length >= 2 && bytes[1] == SSL_AD_CLOSE_NOTIFY)
        static_cast<TlsEnd*>(user)->closedProperly = true;
}

// Called for each new TLS context, one per connection.
CURLcode onTlsContext(CURL*, void* context, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(context);
    SSL_CTX_set_msg_callback(ctx, onMessage);
    SSL_CTX_set_msg_callback_arg(ctx, user);
    static_cast<TlsEnd*>(user)->watched = true;
    return CURLE_OK;
}

}  // namespace

void watchTlsEnd(CURL* easy, TlsEnd& end) {
    end = TlsEnd{};
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, onTlsContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &end);
}

}  // namespace platform
