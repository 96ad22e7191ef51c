#include "platform/fetch/transfer_runner.h"

namespace platform {

// The network library is loaded at start on Windows: it is linked in.
const TransferRunner& transferRunner() {
    return linkedTransferRunner();
}

}  // namespace platform
