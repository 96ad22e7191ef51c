#pragma once

namespace platform {

class HttpTransfer;

// What a transfer thread keeps between its transfers: the network library's
// handles and the system's proxy choice. Made and used by that thread only.
struct TransferThreadState;

// The network library's side of the fetcher. On Linux it lives in the network
// module (libveltrask-network.so): libcurl, the TLS libraries and the rest
// under it are mapped only once the first fetch starts.
struct TransferRunner {
    TransferThreadState* (*newThreadState)();
    void (*deleteThreadState)(TransferThreadState* state);
    void (*perform)(TransferThreadState* state, HttpTransfer& transfer);
    // A transfer is made by the fetcher and ended here, where its memory is kept for the next.
    void (*deleteTransfer)(HttpTransfer* transfer);
};

// The runner, with the network library started. Call on the user-interface
// thread. Throws util::AppError when the network module cannot be opened;
// the next call tries again.
const TransferRunner& transferRunner();

// The runner linked into this binary (the network module's, or the Windows program's).
const TransferRunner& linkedTransferRunner();

inline constexpr const char* kTransferRunnerSymbol = "veltrask_transfer_runner";
using LinkedTransferRunner = const TransferRunner*();

}  // namespace platform
