#include "platform/fetch/tls_end.h"

namespace platform {

// The system's TLS layer under the network library gives no sight of the server's close: a
// body ended by the connection's close is taken as whole.
void watchTlsEnd(CURL*, TlsEnd& end) {
    end = TlsEnd{};
}

}  // namespace platform
