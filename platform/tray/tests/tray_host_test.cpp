/*
 * Pins down two decisions with fixed inputs, so neither a bus nor a display is needed: whether the
 * watcher's list uses the connection-and-path form, and whether a sighting means the icon can be
 * made now.
 */
#include "platform/tray/tray_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Listing {
    std::vector<std::string> items;
    bool connectionAtPath;
};

TEST(TrayHost, TellsTheWatcherThatListsItemsByConnectionAndPath) {
    // One matching item among others is enough, as the second case shows.
    const Listing cases[] = {
        {{":1.42@/StatusNotifierItem"}, true},
        {{"org.kde.StatusNotifierItem-7-1/StatusNotifierItem", ":1.7@/org/ayatana/NotificationItem/x"},
         true},
        // The service-name form of the other hosts, with and without a path.
        {{"org.kde.StatusNotifierItem-7-1/StatusNotifierItem"}, false},
        {{":1.42/StatusNotifierItem"}, false},
        {{":1.42"}, false},
        // An @ in a well-known name or without a path after it proves nothing.
        {{"org.example@/Item"}, false},
        {{":1.4x@/Item"}, false},
        {{":1.42@StatusNotifierItem"}, false},
        {{":@/Item"}, false},
        {{}, false},
    };
    for (const Listing& c : cases) {
        // front() needs at least one item, and the last case has none.
        const std::string shown = c.items.empty() ? "(none)" : c.items.front();
        EXPECT_EQ(platform::itemsListedAsConnectionAtPath(c.items), c.connectionAtPath) << shown;
    }
}

TEST(TrayHost, AnXTrayCountsOnlyWhileNoWatcherWaitsForItsHost) {
    using platform::TrayHostSighting;
    EXPECT_TRUE(platform::trayHostReady(TrayHostSighting{true, true, false}));
    EXPECT_TRUE(platform::trayHostReady(TrayHostSighting{false, false, true}));
    // The owned X tray does not count here, since a watcher is present and no host has registered
    // with it.
    EXPECT_FALSE(platform::trayHostReady(TrayHostSighting{true, false, true}));
    EXPECT_FALSE(platform::trayHostReady(TrayHostSighting{true, false, false}));
    EXPECT_FALSE(platform::trayHostReady(TrayHostSighting{}));
}

}  // namespace
