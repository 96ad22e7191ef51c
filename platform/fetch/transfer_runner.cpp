/*
 * Fills a table of plain function pointers through which the fetcher makes and ends a thread's
 * state, performs transfers and deletes them. The network library is started before the table is
 * handed out.
 */
#include "platform/fetch/transfer_runner.h"

#include "platform/fetch/http_transfer.h"
#include "platform/fetch/network_library_memory.h"
#include "platform/fetch/system_proxy_choice.h"
#include "platform/fetch/transfer_handles.h"

namespace platform {

struct TransferThreadState {
    TransferHandles handles;
    SystemProxyChoice systemProxy{systemProxySources()};
};

const TransferRunner& linkedTransferRunner() {
    static const TransferRunner runner = [] {
        // Runs once, inside the static's initialisation, so no caller gets the table before the
        // library has been started.
        startNetworkLibraryWithWipedMemory();
        return TransferRunner{
            [] { return new TransferThreadState(); },
            [](TransferThreadState* state) { delete state; },
            [](TransferThreadState* state, HttpTransfer& transfer) {
                transfer.perform(state->handles, state->systemProxy);
            },
            [](HttpTransfer* transfer) { delete transfer; },
        };
    }();
    return runner;
}

}  // namespace platform
