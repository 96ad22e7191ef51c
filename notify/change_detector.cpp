#include "notify/change_detector.h"

namespace notify {

bool ChangeDetector::takeResponse(const std::string& response) {
    if (response.size() == previous_.size()) return false;
    previous_ = response;
    return true;
}

}  // namespace notify
