#include "platform/fetch/transfer_handles.h"

namespace platform {

TransferHandles::~TransferHandles() {
    // The easy handle is never left in the multi handle between transfers.
    if (easy_) curl_easy_cleanup(easy_);
    if (multi_) curl_multi_cleanup(multi_);
}

bool TransferHandles::ready() {
    if (!easy_) easy_ = curl_easy_init();
    if (!multi_) multi_ = curl_multi_init();
    return easy_ && multi_;
}

}  // namespace platform
