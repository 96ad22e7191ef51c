#include "notify/change_detector.h"

namespace notify {

bool ChangeDetector::takeResponse(const std::string& response) {
    if (response.size() == previousLength_) return false;
    previousLength_ = response.size();
    return true;
}

}  // namespace notify
