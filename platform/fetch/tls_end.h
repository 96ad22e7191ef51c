#pragma once

#include <curl/curl.h>

namespace platform {

// Whether the server of a TLS connection ended its side with the protocol's own close: a
// body that ends only where the connection closes is whole only then, else the connection was
// cut. The network library passes a missing close as a clean end.
struct TlsEnd {
    bool watched = false;  // the TLS library lets this be seen
    bool closedProperly = false;
};

// Has the next transfer of `easy` record its server's close into `end`, which must outlive it.
void watchTlsEnd(CURL* easy, TlsEnd& end);

}  // namespace platform
