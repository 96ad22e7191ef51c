#include "app/about_page.h"

namespace app {

std::vector<std::string> aboutPageCandidates(const std::string& applicationDirectory) {
    std::vector<std::string> candidates{applicationDirectory + kAboutPageName};
    // The folder above: "/usr/bin/" gives "/usr/". A folder at the root has none.
    const std::size_t end = applicationDirectory.find_last_not_of('/');
    const std::size_t slash = end == std::string::npos ? end : applicationDirectory.rfind('/', end);
    if (slash != std::string::npos) {
        candidates.push_back(applicationDirectory.substr(0, slash + 1) + "share/veltrask/" +
                             kAboutPageName);
    }
    return candidates;
}

}  // namespace app
