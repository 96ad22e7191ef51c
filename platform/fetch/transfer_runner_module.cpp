/*
 * Exports the linked runner under an unmangled C name, for lookup by symbol.
 */
#include "platform/fetch/transfer_runner.h"

extern "C" const platform::TransferRunner* veltrask_transfer_runner() {
    return &platform::linkedTransferRunner();
}
