/*
 * Judges whether a tray icon has a host to go to and can wait for one. The wait looks once at the
 * start, then on a repeating timer inside a local event loop, until a sighting passes
 * trayHostReady or the loop is ended.
 */
#include "platform/tray/tray_host.h"

#include <QEventLoop>
#include <QTimer>

#include "util/handler_guard.h"

namespace platform {
namespace {

constexpr int kLookEveryMs = 200;

}  // namespace

bool trayHostReady(const TrayHostSighting& sighting) {
    return sighting.statusNotifierHost ||
           (sighting.xTraySelectionOwned && !sighting.statusNotifierWatcher);
}

bool waitForTrayHost(std::chrono::milliseconds bound) {
    if (trayHostReady(lookForTrayHost())) return true;
    bool found = false;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, util::guarded([&] {
        if (!trayHostReady(lookForTrayHost())) return;
        found = true;
        loop.quit();
    }));
    look.start(kLookEveryMs);
    // With loop as the context, a wait that ends early drops this pending shot. A bound under 200
    // ms passes before the timer's first look.
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    // An end request (QCoreApplication::exit) leaves this loop as well.
    loop.exec();
    return found;
}

}  // namespace platform
