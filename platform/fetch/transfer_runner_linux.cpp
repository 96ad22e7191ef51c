/*
 * Opens the network module and keeps the runner its exported function returns.
 */
#include "platform/fetch/transfer_runner.h"

#include "platform/modules/program_module.h"

namespace platform {

const TransferRunner& transferRunner() {
    static ProgramModule module("network", "Fetching");
    static const TransferRunner* runner = nullptr;
    // Stays null when the lookup throws, so the next call tries again.
    if (!runner) runner = module.function<LinkedTransferRunner>(kTransferRunnerSymbol)();
    return *runner;
}

}  // namespace platform
