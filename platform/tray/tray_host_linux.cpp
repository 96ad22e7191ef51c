/*
 * Finds out which tray host is present by asking the session bus for the status notifier watcher's
 * properties and the X server for the owner of the tray selection. These are blocking round trips
 * made anew at each call, with no result kept here. A bus or display that is absent, or a request
 * that fails, reads as no host or an empty list and not as an error.
 */
#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <cstdlib>
#include <memory>

#include "platform/session/session_bus.h"
#include "platform/tray/tray_host.h"
#include "platform/tray/x_tray_linux.h"
#include "platform/window/x11_properties_linux.h"

namespace platform {
namespace {

constexpr const char* kWatcherService = kStatusNotifierWatcherService;
constexpr int kBusCallTimeoutMs = 500;

bool hostRegisteredWithWatcher(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kStatusNotifierWatcherPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(kWatcherService) << QString("IsStatusNotifierHostRegistered");
    // Blocks the calling thread for up to half a second; a watcher that does not answer in time
    // counts as having no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, kBusCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // Get returns the property wrapped in a D-Bus variant, so it is unwrapped before the
    // conversion.
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

bool xTraySelectionOwned() {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr) return false;
    const xcb_atom_t selection = xTrayOf(connection).selection;
    if (selection == XCB_ATOM_NONE) return false;
    // The caller owns an xcb reply and must release it with free; it is null when the request
    // fails.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace

TrayHostSighting lookForTrayHost() {
    TrayHostSighting sighting;
    if (sessionBusNamed()) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface()->isServiceRegistered(kWatcherService)) {
            sighting.statusNotifierWatcher = true;
            // Asked only with the watcher present, so a host is never sighted without one.
            sighting.statusNotifierHost = hostRegisteredWithWatcher(bus);
        }
    }
    sighting.xTraySelectionOwned = xTraySelectionOwned();
    return sighting;
}

bool statusNotifierHostRegistered() {
    return lookForTrayHost().statusNotifierHost;
}

std::vector<std::string> registeredStatusNotifierItems() {
    std::vector<std::string> items;
    if (!sessionBusNamed()) return items;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return items;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kStatusNotifierWatcherPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(kWatcherService) << QString("RegisteredStatusNotifierItems");
    // With no watcher on the bus this yields an error reply, and the list stays empty.
    const QDBusMessage reply = bus.call(get, QDBus::Block, kBusCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return items;
    const QStringList listed =
        qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toStringList();
    for (const QString& item : listed) items.push_back(item.toStdString());
    return items;
}

}  // namespace platform
