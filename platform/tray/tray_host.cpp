/*
 * Judges sightings and item lists from its arguments alone, without touching the bus or the
 * display.
 */
#include "platform/tray/tray_host.h"

#include <algorithm>

namespace platform {

bool trayHostReady(const TrayHostSighting& sighting) {
    return sighting.statusNotifierHost ||
           (sighting.xTraySelectionOwned && !sighting.statusNotifierWatcher);
}

bool itemsListedAsConnectionAtPath(const std::vector<std::string>& items) {
    return std::any_of(items.begin(), items.end(), [](const std::string& item) {
        // In ":1.42@/Item" both searches stop at 5; in ":1.4x@/Item" the x stops the second at 4,
        // so it fails.
        const std::size_t at = item.find("@/");
        // A unique bus name: a colon, then digits and dots.
        return item.size() > 1 && item[0] == ':' && at != std::string::npos && at > 1 &&
               item.find_first_not_of("0123456789.", 1) == at;
    });
}

}  // namespace platform
